<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Move the cursor into the capture area to scroll.</source>
        <translation>将指针移入截取区域即可滚动。</translation>
    </message>
    <message>
        <source>Enable Accessibility for Vellumix, then try Auto Scroll again.</source>
        <translation>请为 Vellumix 开启辅助功能权限，然后再试一次自动滚动。</translation>
    </message>
    <message>
        <source>Reached the end — click Done to save.</source>
        <translation>已到末尾 — 点按“完成”即可保存。</translation>
    </message>
    <message>
        <source>This window can&apos;t be auto-scrolled. Scroll manually.</source>
        <translation>此窗口无法自动滚动，请手动滚动。</translation>
    </message>
    <message>
        <source>Reached the length limit — click Done to save what was stitched.</source>
        <translation>已达到长度上限 — 点按“完成”即可保存已拼接的内容。</translation>
    </message>
    <message>
        <source>Capture stopped unexpectedly — click Done to save what was stitched.</source>
        <translation>截取意外停止 — 点按“完成”即可保存已拼接的内容。</translation>
    </message>
    <message>
        <source>Lost track — scroll back a little to reconnect.</source>
        <translation>跟丢了 — 请往回滚动一点以重新衔接。</translation>
    </message>
    <message>
        <source>Scrolling capture session can only be run once</source>
        <translation>滚动截取会话只能运行一次</translation>
    </message>
    <message>
        <source>Auto Scroll</source>
        <translation>自动滚动</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
</context>
</TS>
