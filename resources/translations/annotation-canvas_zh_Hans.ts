<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Type text...</source><translation>输入文字…</translation></message>
</context>
</TS>
