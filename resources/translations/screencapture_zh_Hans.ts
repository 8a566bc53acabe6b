<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Screenshot</source><translation>截屏</translation></message>
    <message><source>yyyy-MM-dd &apos;at&apos; HH.mm.ss</source><translation>yyyy-MM-dd HH.mm.ss</translation></message>
    <message><source>Cannot create image file</source><translation>无法创建图像文件</translation></message>
    <message><source>Failed to write image</source><translation>写入图像失败</translation></message>
    <message><source>Cannot locate Desktop directory</source><translation>找不到桌面文件夹</translation></message>
    <message><source>The operation was cancelled.</source><translation>操作已取消。</translation></message>
    <message><source>Failed to crop screenshot image</source><translation>裁剪截图失败</translation></message>
</context>
</TS>
