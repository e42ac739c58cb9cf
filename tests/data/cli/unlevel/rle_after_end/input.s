lv:
;run-length level
	.db 0xC8,0,0
	.db 0,5,6
