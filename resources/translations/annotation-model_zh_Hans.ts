<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Move</source><translation>移动</translation></message>
    <message><source>Arrow</source><translation>箭头</translation></message>
    <message><source>Line</source><translation>直线</translation></message>
    <message><source>Number</source><translation>编号</translation></message>
    <message><source>Rectangle</source><translation>矩形</translation></message>
    <message><source>Circle</source><translation>椭圆</translation></message>
    <message><source>Text</source><translation>文本</translation></message>
    <message><source>Freehand</source><translation>画笔</translation></message>
    <message><source>Highlighter</source><translation>荧光笔</translation></message>
    <message><source>Pixelate</source><translation>马赛克</translation></message>
    <message><source>Blur (secure)</source><translation>模糊（安全）</translation></message>
    <message><source>Blur (smooth)</source><translation>模糊（平滑）</translation></message>
    <message><source>Black Out</source><translation>涂黑</translation></message>
    <message><source>Style</source><translation>样式</translation></message>
    <message><source>Width</source><translation>粗细</translation></message>
    <message><source>Size</source><translation>大小</translation></message>
    <message><source>Font</source><translation>字号</translation></message>
    <message><source>Radius</source><translation>半径</translation></message>
    <message><source>%@: %d</source><translation>%@：%d</translation></message>
    <message><source>%@: %d pt</source><translation>%@：%d pt</translation></message>
    <message><source>Blue</source><translation>蓝色</translation></message>
    <message><source>Purple</source><translation>紫色</translation></message>
    <message><source>Pink</source><translation>粉色</translation></message>
    <message><source>Red</source><translation>红色</translation></message>
    <message><source>Orange</source><translation>橙色</translation></message>
    <message><source>Yellow</source><translation>黄色</translation></message>
    <message><source>Green</source><translation>绿色</translation></message>
    <message><source>Cyan</source><translation>青色</translation></message>
    <message><source>Black</source><translation>黑色</translation></message>
    <message><source>White</source><translation>白色</translation></message>
    <message><source>Free</source><translation>自由</translation></message>
    <message><source>Original Ratio</source><translation>原始比例</translation></message>
</context>
</TS>
