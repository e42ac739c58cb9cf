tiles:
    ld a,(hl)
