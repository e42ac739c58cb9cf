	org 0
	end
