tiles .db 1
