<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Failed to prepare a scrolling capture frame</source><translation>无法准备滚动截图的画面</translation></message>
    <message><source>Failed to extract a scrolling capture slice</source><translation>无法提取滚动截图的片段</translation></message>
    <message><source>Failed to read a scrolling capture slice</source><translation>无法读取滚动截图的片段</translation></message>
    <message><source>Failed to render the scrolling capture</source><translation>无法渲染滚动截图</translation></message>
    <message><source>Timed out waiting for the first scrolling capture frame</source><translation>等待滚动截图的第一帧超时</translation></message>
    <message><source>scrolling capture produced no image</source><translation>滚动截图没有生成图像</translation></message>
    <message><source>auto-scroll needs Accessibility permission for Vellumix (X server ▸ XTEST extension), or pass --no-auto-scroll</source><translation>自动滚动需要为 Vellumix 开启辅助功能权限（X 服务器 ▸ XTEST 扩展），或传入 --no-auto-scroll</translation></message>
</context>
</TS>
