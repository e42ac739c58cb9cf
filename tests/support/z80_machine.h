// SPDX-License-Identifier: GPL-2.0-or-later
// A Z80 with 64 KiB of RAM on Debian's z80ex, for running the shipped Z80
// routines: every write recorded, a call run to its return under a cycle cap.
#pragma once

#include <z80ex/z80ex.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tuilage::test {

class Z80Machine {
public:
    // The return address of call(): a HALT the routine's RET lands on.
    static constexpr std::uint16_t returnAddress = 0x0000;
    static constexpr std::uint16_t stackTop = 0xFFF0;

    Z80Machine() {
        cpu_ = z80ex_create(readMemory, this, writeMemory, this, readPort, this, writePort, this, readVector,
                            this);
        if (cpu_ == nullptr) throw std::runtime_error("z80ex_create failed");
        memory[returnAddress] = 0x76;
    }
    Z80Machine(const Z80Machine&) = delete;
    Z80Machine& operator=(const Z80Machine&) = delete;
    ~Z80Machine() { z80ex_destroy(cpu_); }

    std::array<std::uint8_t, 0x10000> memory{};
    std::vector<std::uint16_t> writes;  // every address the program wrote, in order

    void load(std::uint16_t at, std::span<const std::uint8_t> bytes) {
        if (at + bytes.size() > memory.size()) throw std::runtime_error("program does not fit");
        std::copy(bytes.begin(), bytes.end(), memory.begin() + at);
    }
    std::uint16_t reg(Z80_REG_T r) const { return z80ex_get_reg(cpu_, r); }
    void setReg(Z80_REG_T r, std::uint16_t value) { z80ex_set_reg(cpu_, r, value); }

    struct CallResult {
        bool returned = false;
        std::uint64_t cycles = 0;  // T-states from the entry's first instruction to its return
    };

    // Calls entry with the registers as set, the return address pushed on a
    // stack at stackTop, until it returns or cycleCap T-states have passed.
    CallResult call(std::uint16_t entry, std::uint64_t cycleCap) {
        memory[stackTop - 2] = returnAddress & 0xFF;
        memory[stackTop - 1] = returnAddress >> 8;
        setReg(regSP, stackTop - 2);
        setReg(regPC, entry);
        CallResult result;
        while (result.cycles < cycleCap) {
            if (reg(regPC) == returnAddress) {
                result.returned = true;
                break;
            }
            result.cycles += static_cast<std::uint64_t>(z80ex_step(cpu_));
        }
        return result;
    }

private:
    static Z80Machine& self(void* data) { return *static_cast<Z80Machine*>(data); }
    static Z80EX_BYTE readMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* data) {
        return self(data).memory[address];
    }
    static void writeMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
        self(data).memory[address] = value;
        self(data).writes.push_back(address);
    }
    static Z80EX_BYTE readPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
    static void writePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
    static Z80EX_BYTE readVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

    Z80EX_CONTEXT* cpu_ = nullptr;
};

}  // namespace tuilage::test
