<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Capture</source>
        <translation>截取</translation>
    </message>
</context>
</TS>
