; a tile listing

;(0,0)
