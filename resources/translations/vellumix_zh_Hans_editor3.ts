<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Start Color</source>
        <translation>起始颜色</translation>
    </message>
    <message>
        <source>End Color</source>
        <translation>结束颜色</translation>
    </message>
    <message>
        <source>Blur Amount</source>
        <translation>模糊程度</translation>
    </message>
</context>
</TS>
