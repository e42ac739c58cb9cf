tiles junk 1
