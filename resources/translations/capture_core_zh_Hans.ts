<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Capture failed: %@</source><translation>截图失败：%@</translation></message>
    <message><source>No display found</source><translation>未找到显示器</translation></message>
    <message><source>Screen recording permission denied</source><translation>屏幕录制权限被拒绝</translation></message>
    <message><source>Capture Area</source><translation>截取区域</translation></message>
    <message><source>Copy</source><translation>拷贝</translation></message>
    <message><source>Annotate</source><translation>标注</translation></message>
    <message><source>OCR</source><translation>文字识别</translation></message>
    <message><source>Capture Scrolling Content</source><translation>滚动截图</translation></message>
    <message><source>Timer</source><translation>定时</translation></message>
    <message><source>Capture Full Screen</source><translation>截取全屏</translation></message>
    <message><source>Capture Window</source><translation>截取窗口</translation></message>
    <message><source>Recording</source><translation>录屏</translation></message>
    <message><source>Drag to capture an area. Press R to change preset.</source><translation>拖动以截取区域。按 R 切换预设。</translation></message>
    <message><source>Drag to capture an area</source><translation>拖动以截取区域</translation></message>
    <message><source>Drag to capture scrolling part of the screen</source><translation>拖动以选择要滚动截取的屏幕部分</translation></message>
    <message><source>Drag to select a recording area</source><translation>拖动以选择录制区域</translation></message>
    <message><source>Start</source><translation>开始</translation></message>
    <message><source>Freeform</source><translation>自由</translation></message>
    <message><source>Free</source><translation>自由</translation></message>
    <message><source>Fixed</source><translation>固定</translation></message>
    <message><source>Square</source><translation>正方形</translation></message>
    <message><source>Bottom Right</source><translation>右下角</translation></message>
    <message><source>Bottom Left</source><translation>左下角</translation></message>
</context>
</TS>
