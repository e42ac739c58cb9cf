;run-length level
	.db 0xC8,0,300,0
