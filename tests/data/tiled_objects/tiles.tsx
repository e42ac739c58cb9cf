<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="tiles" tilewidth="8" tileheight="8" tilecount="256" columns="16">
 <image source="tiles.png" width="128" height="128"/>
 <tile id="0"><properties><property name="solid" type="bool" value="true"/></properties></tile>
 <tile id="7"><properties><property name="solid" type="bool" value="false"/><property name="ladder" type="bool" value="true"/></properties></tile>
 <tile id="300"><properties><property name="ladder" type="bool" value="true"/></properties></tile>
</tileset>
