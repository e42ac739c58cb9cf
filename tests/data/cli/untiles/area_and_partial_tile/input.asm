    .area _CODE
.db 1
