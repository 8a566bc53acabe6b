<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>L10n</name>
    <message><source>OK</source><translation>好</translation></message>
    <message><source>Save</source><translation>保存</translation></message>
    <message><source>Don&apos;t Save</source><translation>不保存</translation></message>
    <message><source>Cancel</source><translation>取消</translation></message>
    <message><source>Save changes before closing?</source><translation>关闭前要保存更改吗？</translation></message>
    <message><source>Your annotations will be lost if you don&apos;t save.</source><translation>如果不保存，你的标注将会丢失。</translation></message>
    <message><source>Screen Recording Permission Required</source><translation>需要屏幕录制权限</translation></message>
    <message><source>Vellumix needs screen recording permission to capture screenshots. Please enable it in Settings &gt; Privacy &gt; Screen Recording.</source><translation>Vellumix 需要屏幕录制权限才能截图。请在“设置 &gt; 隐私 &gt; 屏幕录制”中启用。</translation></message>
    <message><source>Open Settings</source><translation>打开设置</translation></message>
    <message><source>Quit Vellumix</source><translation>退出 Vellumix</translation></message>
</context>
</TS>
