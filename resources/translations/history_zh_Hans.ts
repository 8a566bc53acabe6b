<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>Capture History</source><translation>截图历史</translation></message>
    <message><source>No Capture History</source><translation>没有截图历史</translation></message>
    <message><source>New screenshots will appear here.</source><translation>新的截图将显示在这里。</translation></message>
    <message><source>Pause History</source><translation>暂停记录历史</translation></message>
    <message><source>Resume History</source><translation>继续记录历史</translation></message>
    <message><source>Clear History</source><translation>清除历史</translation></message>
    <message><source>Clear Capture History?</source><translation>清除截图历史？</translation></message>
    <message><source>This permanently deletes every saved history item, including pinned items.</source><translation>这将永久删除所有已保存的历史项目，包括已钉住的项目。</translation></message>
    <message><source>Area Capture</source><translation>区域截图</translation></message>
    <message><source>Full Screen Capture</source><translation>全屏截图</translation></message>
    <message><source>Window Capture</source><translation>窗口截图</translation></message>
    <message><source>Scrolling Capture</source><translation>滚动截图</translation></message>
    <message><source>Annotated</source><translation>已标注</translation></message>
    <message><source>Pinned</source><translation>已钉住</translation></message>
    <message><source>Open</source><translation>打开</translation></message>
    <message><source>Pin</source><translation>钉住</translation></message>
    <message><source>Unpin</source><translation>取消钉住</translation></message>
    <message><source>More Actions</source><translation>更多操作</translation></message>
    <message><source>Reveal in File Manager</source><translation>在文件管理器中显示</translation></message>
    <message><source>Delete</source><translation>删除</translation></message>
    <message><source>Failed to load screenshot image</source><translation>无法载入截图图像</translation></message>
    <message><source>Save failed</source><translation>保存失败</translation></message>
</context>
</TS>
