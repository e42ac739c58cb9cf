tiles: db 1
other: db 2
tiles: db 3
