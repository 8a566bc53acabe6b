<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Pin failed</source>
        <translation>钉住失败</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore Recently Closed</source>
        <translation>恢复最近关闭的钉图</translation>
    </message>
</context>
</TS>
