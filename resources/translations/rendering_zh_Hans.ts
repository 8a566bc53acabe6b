<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Images</source><translation>图像</translation></message>
    <message><source>Image Open Failed</source><translation>无法打开图像</translation></message>
</context>
</TS>
