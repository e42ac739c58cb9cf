;run-length level
	.db 0xBF,0,0
