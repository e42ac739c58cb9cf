.db 1
  ds 8
