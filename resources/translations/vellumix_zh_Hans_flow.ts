<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Vellumix</source>
        <translation>Vellumix</translation>
    </message>
    <message>
        <source>No Previous Capture</source>
        <translation>没有上一次截图</translation>
    </message>
    <message>
        <source>Capture an area or full screen before using Capture Previous Area.</source>
        <translation>请先截取一个区域或全屏，再使用“截取上次区域”。</translation>
    </message>
    <message>
        <source>Display Not Found</source>
        <translation>找不到显示器</translation>
    </message>
    <message>
        <source>The display used by the previous capture is no longer connected.</source>
        <translation>上一次截图所用的显示器已不再连接。</translation>
    </message>
    <message>
        <source>Scrolling capture is not available</source>
        <translation>滚动截图不可用</translation>
    </message>
</context>
</TS>
