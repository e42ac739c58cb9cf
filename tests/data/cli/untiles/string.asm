.db "AB"
