<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="narrow" tilewidth="8" tileheight="8" tilecount="100" columns="10">
 <image source="narrow.png" width="80" height="80"/>
</tileset>
