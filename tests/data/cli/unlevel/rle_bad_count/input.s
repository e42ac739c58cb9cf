;run-length level, 5 bytes for 2048 (rle_decode decodes it)
.db 0x88, 0
.db 0x81, 5
.db 0
