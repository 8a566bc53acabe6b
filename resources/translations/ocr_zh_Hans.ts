<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>OCR Result</source><translation>文字识别结果</translation></message>
    <message><source>Recognized Text</source><translation>识别的文字</translation></message>
    <message><source>Copy All</source><translation>全部拷贝</translation></message>
    <message><source>No Text Found</source><translation>未找到文字</translation></message>
    <message><source>No text was recognized in the screenshot.</source><translation>未在截图中识别到文字。</translation></message>
    <message><source>OCR failed</source><translation>文字识别失败</translation></message>
    <message><source>No text recognition language data is installed</source><translation>未安装文字识别语言数据</translation></message>
</context>
</TS>
