tiles:
  incbin "tiles.bin"
