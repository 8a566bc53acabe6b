<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Selection Width Short</source><translation>宽</translation></message>
    <message><source>Selection Height Short</source><translation>高</translation></message>
    <message><source>Microphone</source><translation>麦克风</translation></message>
    <message><source>Record</source><translation>录制</translation></message>
    <message><source>Capturing in</source><translation>即将截图</translation></message>
    <message><source>Failed to load screenshot image</source><translation>无法载入截图</translation></message>
    <message><source>Failed to decode screenshot image</source><translation>无法解码截图</translation></message>
    <message><source>Failed to launch vellumix-screencapture: %@</source><translation>无法启动 vellumix-screencapture：%@</translation></message>
</context>
</TS>
