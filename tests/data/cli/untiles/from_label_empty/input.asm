tiles:
font: db 1
