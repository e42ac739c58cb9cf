	end
tiles: db 1
