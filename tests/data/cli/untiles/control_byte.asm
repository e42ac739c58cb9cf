.db 1
