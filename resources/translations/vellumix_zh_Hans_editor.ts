<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Mixed Width</source>
        <translation>混合宽度</translation>
    </message>
    <message>
        <source>Mixed Size</source>
        <translation>混合大小</translation>
    </message>
    <message>
        <source>Mixed Font</source>
        <translation>混合字号</translation>
    </message>
    <message>
        <source>Mixed Radius</source>
        <translation>混合半径</translation>
    </message>
    <message>
        <source>Mixed Obscure</source>
        <translation>混合遮挡</translation>
    </message>
    <message>
        <source>Obscure</source>
        <translation>遮挡</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>移到最前</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>前移一层</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>后移一层</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>移到最后</translation>
    </message>
    <message>
        <source>%1 pt</source>
        <translation>%1 点</translation>
    </message>
    <message>
        <source>Choose Image…</source>
        <translation>选择图片…</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>模糊</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>渐变</translation>
    </message>
    <message>
        <source>Preset %1</source>
        <translation>预设 %1</translation>
    </message>
    <message>
        <source>Solid Color</source>
        <translation>纯色</translation>
    </message>
    <message>
        <source>Custom Color</source>
        <translation>自定颜色</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>Padding</source>
        <translation>边距</translation>
    </message>
    <message>
        <source>Corner Radius</source>
        <translation>圆角半径</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>宽高比</translation>
    </message>
    <message>
        <source>Common Sizes</source>
        <translation>常用尺寸</translation>
    </message>
    <message>
        <source>Crop Size</source>
        <translation>裁剪尺寸</translation>
    </message>
    <message>
        <source>%1 × %2 px</source>
        <translation>%1 × %2 像素</translation>
    </message>
    <message>
        <source>Larger than the image</source>
        <translation>大于图片</translation>
    </message>
    <message>
        <source>No Screenshot Selected</source>
        <translation>未选择截图</translation>
    </message>
    <message>
        <source>Capture or choose an image to start annotating.</source>
        <translation>截取或选择一张图片以开始标注。</translation>
    </message>
    <message>
        <source>Copy failed</source>
        <translation>拷贝失败</translation>
    </message>
    <message>
        <source>The image could not be put on the clipboard.</source>
        <translation>无法将图片放到剪贴板。</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>The annotated image could not be made.</source>
        <translation>无法生成标注后的图片。</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Annotate Screenshot</source>
        <translation>标注截图</translation>
    </message>
    <message>
        <source>No layers yet</source>
        <translation>尚无图层</translation>
    </message>
    <message>
        <source>Draw on the canvas to add layers.</source>
        <translation>在画布上绘制以添加图层。</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Show Layer</source>
        <translation>显示图层</translation>
    </message>
    <message>
        <source>Hide Layer</source>
        <translation>隐藏图层</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>已隐藏</translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation>边栏</translation>
    </message>
    <message>
        <source>Annotation color</source>
        <translation>标注颜色</translation>
    </message>
    <message>
        <source>Obscure type</source>
        <translation>遮挡类型</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>混合</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
</context>
</TS>
