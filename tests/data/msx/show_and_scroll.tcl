# SPDX-License-Identifier: GPL-2.0-or-later
# Run by openMSX with -script: records what a cartridge shows and how the
# cursor keys move it, into the folder $env(TUILAGE_MSX_OUT), then quits.
# Every wait is on emulated time; an error is written to error.txt.

set out $env(TUILAGE_MSX_OUT)
set throttle off

proc save {name data} {
    set f [open [file join $::out $name] w]
    fconfigure $f -translation binary
    puts -nonewline $f $data
    close $f
}

proc fail {message} {
    save error.txt $message
    exit
}

# RAM from C000h, as it is when the cartridge starts and after.
proc saveRam {name} { save $name [debug read_block memory 0xC000 0x1000] }

# Runs body later (emulated seconds), an error ending the run.
proc later {seconds body} { after time $seconds [list guarded $body] }
proc guarded {body} {
    if {[catch {uplevel #0 $body} message]} { fail $message }
}

# The frame as the VDP draws it: throttled for two frames, or it is skipped.
proc shoot {name then} {
    set ::throttle on
    after frame [list after frame [list guarded [list shot $name $then]]]
}
proc shot {name then} {
    screenshot -raw [file join $::out $name]
    set ::throttle off
    later 0 $then
}

# The cursor keys of keyboard row 8, then the presses each step makes: a
# key, how often, how long it is held (seconds), and what is saved after.
array set bit {left 0x10 up 0x20 down 0x40 right 0x80}
set steps {
    {right 1 0.5 names1.bin}
    {down 1 0.04 names2.bin}
    {right 40 0.04 names3.bin}
    {down 20 0.04 names4.bin}
    {left 40 0.04 names5.bin}
    {up 20 0.04 names6.bin}
}

proc press {key times hold then} {
    if {$times == 0} { later 0 $then; return }
    keymatrixdown 8 $::bit($key)
    later $hold [list release $key $times $hold $then]
}
proc release {key times hold then} {
    keymatrixup 8 $::bit($key)
    later 0.04 [list press $key [expr {$times - 1}] $hold $then]
}

proc step {index} {
    if {$index == [llength $::steps]} {
        save done.txt ""
        exit
        return
    }
    lassign [lindex $::steps $index] key times hold name
    press $key $times $hold [list afterStep $index $name]
}
proc afterStep {index name} {
    save $name [debug read_block VRAM 0x1800 768]
    if {$index == 3} {
        shoot screen4.png [list step [expr {$index + 1}]]
    } else {
        step [expr {$index + 1}]
    }
}

# RAM as the cartridge finds it, at its first instruction in slot 1.
set start [debug set_bp $env(TUILAGE_MSX_INIT) {[pc_in_slot 1]} {
    saveRam ram_before.bin
    debug remove_bp $start
}]

# The game has set up its screen long before three seconds.
later 3 {
    save vram.bin [debug read_block VRAM 0 0x4000]
    saveRam ram.bin
    shoot screen0.png {step 0}
}
