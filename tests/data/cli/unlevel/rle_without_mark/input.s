lv:
 .db 0xC8,0,7,0
