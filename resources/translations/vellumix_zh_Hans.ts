<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>L10n</name>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Freehand</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Highlighter</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>Pixelate</source>
        <translation>马赛克</translation>
    </message>
    <message>
        <source>Blur (secure)</source>
        <translation>模糊（安全）</translation>
    </message>
    <message>
        <source>Blur (smooth)</source>
        <translation>模糊（平滑）</translation>
    </message>
    <message>
        <source>Black Out</source>
        <translation>涂黑</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>粗细</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字号</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1: %2 pt</source>
        <translation>%1：%2 pt</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>粉色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>自由</translation>
    </message>
    <message>
        <source>Original Ratio</source>
        <translation>原始比例</translation>
    </message>
    <message>
        <source>Capture failed: %1</source>
        <translation>截图失败：%1</translation>
    </message>
    <message>
        <source>No display found</source>
        <translation>未找到显示器</translation>
    </message>
    <message>
        <source>Screen recording permission denied</source>
        <translation>屏幕录制权限被拒绝</translation>
    </message>
    <message>
        <source>Capture Area</source>
        <translation>截取区域</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>拷贝</translation>
    </message>
    <message>
        <source>Annotate</source>
        <translation>标注</translation>
    </message>
    <message>
        <source>OCR</source>
        <translation>文字识别</translation>
    </message>
    <message>
        <source>Capture Scrolling Content</source>
        <translation>滚动截图</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Capture Full Screen</source>
        <translation>截取全屏</translation>
    </message>
    <message>
        <source>Capture Window</source>
        <translation>截取窗口</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录屏</translation>
    </message>
    <message>
        <source>Drag to capture an area. Press R to change preset.</source>
        <translation>拖动以截取区域。按 R 切换预设。</translation>
    </message>
    <message>
        <source>Drag to capture an area</source>
        <translation>拖动以截取区域</translation>
    </message>
    <message>
        <source>Drag to capture scrolling part of the screen</source>
        <translation>拖动以选择要滚动截取的屏幕部分</translation>
    </message>
    <message>
        <source>Drag to select a recording area</source>
        <translation>拖动以选择录制区域</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Freeform</source>
        <translation>自由</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>正方形</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>右下角</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>左下角</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>好</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save changes before closing?</source>
        <translation>关闭前要保存更改吗？</translation>
    </message>
    <message>
        <source>Your annotations will be lost if you don&apos;t save.</source>
        <translation>如果不保存，你的标注将会丢失。</translation>
    </message>
    <message>
        <source>Screen Recording Permission Required</source>
        <translation>需要屏幕录制权限</translation>
    </message>
    <message>
        <source>Vellumix may not read the screen, so it cannot capture screenshots. Allow screenshots for Vellumix in your desktop&apos;s privacy or application settings, then try again; vellumix doctor tells what is missing.</source>
        <translation>Vellumix 无法读取屏幕，因此无法截图。请在桌面的隐私或应用程序设置中允许 Vellumix 截图，然后再试一次；vellumix doctor 会说明缺少什么。</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>打开设置</translation>
    </message>
    <message>
        <source>Quit Vellumix</source>
        <translation>退出 Vellumix</translation>
    </message>
    <message>
        <source>OCR Result</source>
        <translation>文字识别结果</translation>
    </message>
    <message>
        <source>Recognized Text</source>
        <translation>识别的文字</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>全部拷贝</translation>
    </message>
    <message>
        <source>No Text Found</source>
        <translation>未找到文字</translation>
    </message>
    <message>
        <source>No text was recognized in the screenshot.</source>
        <translation>未在截图中识别到文字。</translation>
    </message>
    <message>
        <source>OCR failed</source>
        <translation>文字识别失败</translation>
    </message>
    <message>
        <source>No text recognition language data is installed</source>
        <translation>未安装文字识别语言数据</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>Image Open Failed</source>
        <translation>无法打开图像</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截屏</translation>
    </message>
    <message>
        <source>yyyy-MM-dd &apos;at&apos; HH.mm.ss</source>
        <translation>yyyy-MM-dd HH.mm.ss</translation>
    </message>
    <message>
        <source>Cannot create image file</source>
        <translation>无法创建图像文件</translation>
    </message>
    <message>
        <source>Failed to write image</source>
        <translation>写入图像失败</translation>
    </message>
    <message>
        <source>Cannot locate Desktop directory</source>
        <translation>找不到桌面文件夹</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>操作已取消。</translation>
    </message>
    <message>
        <source>Failed to crop screenshot image</source>
        <translation>裁剪截图失败</translation>
    </message>
    <message>
        <source>The area lies outside the screen</source>
        <translation>该区域位于屏幕之外</translation>
    </message>
    <message>
        <source>Failed to prepare a scrolling capture frame</source>
        <translation>无法准备滚动截图的画面</translation>
    </message>
    <message>
        <source>Failed to extract a scrolling capture slice</source>
        <translation>无法提取滚动截图的片段</translation>
    </message>
    <message>
        <source>Failed to read a scrolling capture slice</source>
        <translation>无法读取滚动截图的片段</translation>
    </message>
    <message>
        <source>Failed to render the scrolling capture</source>
        <translation>无法渲染滚动截图</translation>
    </message>
    <message>
        <source>Timed out waiting for the first scrolling capture frame</source>
        <translation>等待滚动截图的第一帧超时</translation>
    </message>
    <message>
        <source>scrolling capture produced no image</source>
        <translation>滚动截图没有生成图像</translation>
    </message>
    <message>
        <source>Type text...</source>
        <translation>输入文字…</translation>
    </message>
    <message>
        <source>Capture History</source>
        <translation>截图历史</translation>
    </message>
    <message>
        <source>No Capture History</source>
        <translation>没有截图历史</translation>
    </message>
    <message>
        <source>New screenshots will appear here.</source>
        <translation>新的截图将显示在这里。</translation>
    </message>
    <message>
        <source>Pause History</source>
        <translation>暂停记录历史</translation>
    </message>
    <message>
        <source>Resume History</source>
        <translation>继续记录历史</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>清除历史</translation>
    </message>
    <message>
        <source>Clear Capture History?</source>
        <translation>清除截图历史？</translation>
    </message>
    <message>
        <source>This permanently deletes every saved history item, including pinned items.</source>
        <translation>这将永久删除所有已保存的历史项目，包括已钉住的项目。</translation>
    </message>
    <message>
        <source>Area Capture</source>
        <translation>区域截图</translation>
    </message>
    <message>
        <source>Full Screen Capture</source>
        <translation>全屏截图</translation>
    </message>
    <message>
        <source>Window Capture</source>
        <translation>窗口截图</translation>
    </message>
    <message>
        <source>Scrolling Capture</source>
        <translation>滚动截图</translation>
    </message>
    <message>
        <source>Annotated</source>
        <translation>已标注</translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation>已钉住</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>钉住</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>取消钉住</translation>
    </message>
    <message>
        <source>More Actions</source>
        <translation>更多操作</translation>
    </message>
    <message>
        <source>Reveal in File Manager</source>
        <translation>在文件管理器中显示</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Failed to load screenshot image</source>
        <translation>无法载入截图</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Selection Width Short</source>
        <translation>宽</translation>
    </message>
    <message>
        <source>Selection Height Short</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Capturing in</source>
        <translation>即将截图</translation>
    </message>
    <message>
        <source>The image is too wide to recognize text in (%1 pixels, at most %2)</source>
        <translation>图像太宽，无法识别文字（%1 像素，最多 %2 像素）</translation>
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
    <message>
        <source>Capture</source>
        <translation>截取</translation>
    </message>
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
    <message>
        <source>Update Available</source>
        <translation>有可用更新</translation>
    </message>
    <message>
        <source>Capture All-in-One</source>
        <translation>全能截图</translation>
    </message>
    <message>
        <source>Capture Previous Area</source>
        <translation>截取上次区域</translation>
    </message>
    <message>
        <source>Record Video</source>
        <translation>录制视频</translation>
    </message>
    <message>
        <source>Open History</source>
        <translation>打开历史记录</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Move the cursor into the capture area to scroll.</source>
        <translation>将指针移入截取区域即可滚动。</translation>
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
        <source>This page repeats, so how far it scrolled can't be told — click Done to save what was stitched.</source>
        <translation>此页面内容重复，无法判断滚动了多少 — 点按“完成”以保存已拼接的部分。</translation>
    </message>
    <message>
        <source>The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll.</source>
        <translation>桌面正在询问是否允许 Vellumix 滚动。请先回答，以开始自动滚动。</translation>
    </message>
    <message>
        <source>Scrolling capture session can only be run once</source>
        <translation>滚动截取会话只能运行一次</translation>
    </message>
    <message>
        <source>Scrolling capture is not available</source>
        <translation>滚动截图不可用</translation>
    </message>
    <message>
        <source>Vellumix</source>
        <translation>Vellumix</translation>
    </message>
    <message>
        <source>No Previous Capture</source>
        <translation>没有上一次截图</translation>
    </message>
    <message>
        <source>Capture an area or full screen before using Capture Previous Area.</source>
        <translation>请先截取一个区域或全屏，再使用“截取上次区域”。</translation>
    </message>
    <message>
        <source>Display Not Found</source>
        <translation>找不到显示器</translation>
    </message>
    <message>
        <source>The display used by the previous capture is no longer connected.</source>
        <translation>上一次截图所用的显示器已不再连接。</translation>
    </message>
    <message>
        <source>Collapsed</source>
        <translation>已折叠</translation>
    </message>
    <message>
        <source>Expanded</source>
        <translation>已展开</translation>
    </message>
    <message>
        <source>Auto Scroll</source>
        <translation>自动滚动</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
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
    <message>
        <source>Vellumix %1 Is Available</source>
        <translation>Vellumix %1 已发布</translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>A new version of Vellumix is available.</source>
        <translation>Vellumix 有新版本可用。</translation>
    </message>
    <message>
        <source>Vellumix is up to date.</source>
        <translation>Vellumix 已是最新版本。</translation>
    </message>
    <message>
        <source>The update check failed.</source>
        <translation>检查更新失败。</translation>
    </message>
    <message>
        <source>Vellumix %1 is out; you have %2. Its download page opens in your browser.</source>
        <translation>Vellumix %1 已发布，你的版本是 %2。其下载页面将在浏览器中打开。</translation>
    </message>
    <message>
        <source>You have version %1, and the update feed names no newer one.</source>
        <translation>你的版本是 %1，更新源中没有更新的版本。</translation>
    </message>
    <message>
        <source>The update feed could not be read. Please try again later.</source>
        <translation>无法读取更新源。请稍后再试。</translation>
    </message>
    <message>
        <source>Open Download Page</source>
        <translation>打开下载页面</translation>
    </message>
    <message>
        <source>No browser could be started. The download page is %1</source>
        <translation>无法启动浏览器。下载页面是 %1</translation>
    </message>
    <message>
        <source>The capture was not saved in the capture history at %1. Later failures are not shown until a capture is saved there again. Reason: %2</source>
        <translation>截图未能保存到位于 %1 的截图历史。在截图再次成功保存到该处之前，之后的失败不再提示。原因：%2</translation>
    </message>
    <message>
        <source>Capture Not Added to History</source>
        <translation>截图未加入截图历史</translation>
    </message>
    <message>
        <source>No System Tray Found</source>
        <translation>未找到系统托盘</translation>
    </message>
    <message>
        <source>Vellumix is running, but this desktop has no system tray, so its icon and menu are not shown.</source>
        <translation>Vellumix 正在运行，但此桌面没有系统托盘，因此不显示它的图标和菜单。</translation>
    </message>
    <message>
        <source>%1 captures the full screen and %2 an area.</source>
        <translation>%1 截取全屏，%2 截取区域。</translation>
    </message>
    <message>
        <source>%1 captures the full screen.</source>
        <translation>%1 截取全屏。</translation>
    </message>
    <message>
        <source>%1 captures an area.</source>
        <translation>%1 截取区域。</translation>
    </message>
    <message>
        <source>In a terminal, “vellumix help” lists the commands, for example “vellumix capture-full --out shot.png”.</source>
        <translation>在终端中，“vellumix help”会列出所有命令，例如“vellumix capture-full --out shot.png”。</translation>
    </message>
    <message>
        <source>To see the icon, start a panel with a system tray (on GNOME, the AppIndicator extension), then start Vellumix again.</source>
        <translation>要显示图标，请启动带有系统托盘的面板（GNOME 上为 AppIndicator 扩展），然后重新启动 Vellumix。</translation>
    </message>
    <message>
        <source>Shortcut Used by Another Program</source>
        <translation>快捷键已被其他程序占用</translation>
    </message>
    <message>
        <source>Another program already uses %1, so pressing it does not start “%2” in Vellumix.</source>
        <translation>其他程序已占用 %1，因此按下它不会在 Vellumix 中启动“%2”。</translation>
    </message>
    <message>
        <source>Other programs already use these keys, so pressing them does nothing in Vellumix:</source>
        <translation>其他程序已占用以下按键，因此在 Vellumix 中按下它们不起作用：</translation>
    </message>
    <message>
        <source>To use a key here, free it in your desktop&apos;s keyboard shortcut settings and set it again in Vellumix Settings › Shortcuts, or choose another key there. A change there works at once.</source>
        <translation>要在此使用某个按键，请在桌面的键盘快捷键设置中释放它，然后在 Vellumix 设置 › 快捷键中重新设置，或在那里选择其他按键。在那里的更改会立即生效。</translation>
    </message>
    <message>
        <source>%1 (taken)</source>
        <translation>%1（已占用）</translation>
    </message>
    <message>
        <source>The movie file could not be written: %1</source>
        <translation>无法写入影片文件：%1</translation>
    </message>
    <message>
        <source>The movie was kept up to %1.</source>
        <translation>影片已保留至 %1。</translation>
    </message>
    <message>
        <source>%1% of frames dropped</source>
        <translation>丢失了 %1% 的帧</translation>
    </message>
    <message>
        <source>This computer could not keep up with the recording: a smaller area records more smoothly.</source>
        <translation>这台电脑跟不上录屏的速度：录制较小的区域会更流畅。</translation>
    </message>
    <message>
        <source>Recording coordinator can only be started once.</source>
        <translation>录制协调器只能启动一次。</translation>
    </message>
    <message>
        <source>Failed to capture a poster frame.</source>
        <translation>无法获取封面画面。</translation>
    </message>
    <message>
        <source>No microphone device available.</source>
        <translation>没有可用的麦克风设备。</translation>
    </message>
    <message>
        <source>Unable to add microphone input.</source>
        <translation>无法添加麦克风输入。</translation>
    </message>
    <message>
        <source>Unable to add microphone output.</source>
        <translation>无法添加麦克风输出。</translation>
    </message>
    <message>
        <source>Recording destination already exists.</source>
        <translation>录制目标文件已存在。</translation>
    </message>
    <message>
        <source>Unable to add video writer input.</source>
        <translation>无法添加视频写入输入。</translation>
    </message>
    <message>
        <source>Unable to add audio writer input.</source>
        <translation>无法添加音频写入输入。</translation>
    </message>
    <message>
        <source>Recording was cancelled.</source>
        <translation>录制已取消。</translation>
    </message>
    <message>
        <source>Recording did not produce any frames.</source>
        <translation>录制未产生任何画面。</translation>
    </message>
    <message>
        <source>Writer released unexpectedly.</source>
        <translation>写入器意外释放。</translation>
    </message>
    <message>
        <source>Recording session can only be run once.</source>
        <translation>录制会话只能运行一次。</translation>
    </message>
    <message>
        <source>Recording failed: %1</source>
        <translation>录制失败：%1</translation>
    </message>
    <message>
        <source>Cannot locate a save destination for the recording.</source>
        <translation>找不到录制内容的保存位置。</translation>
    </message>
    <message>
        <source>No display found for screen recording.</source>
        <translation>找不到可供录屏的显示器。</translation>
    </message>
    <message>
        <source>Screen recording permission denied.</source>
        <translation>屏幕录制权限被拒绝。</translation>
    </message>
    <message>
        <source>capture a screen area and %1</source>
        <translation>截取屏幕的一个区域并%1</translation>
    </message>
    <message>
        <source>capture the previous area and %1</source>
        <translation>截取上次的区域并%1</translation>
    </message>
    <message>
        <source>capture the full screen and %1</source>
        <translation>截取整个屏幕并%1</translation>
    </message>
    <message>
        <source>capture a window and %1</source>
        <translation>截取一个窗口并%1</translation>
    </message>
    <message>
        <source>capture the screen after a countdown and %1</source>
        <translation>倒计时后截取屏幕并%1</translation>
    </message>
    <message>
        <source>start a scrolling capture</source>
        <translation>开始滚动截图</translation>
    </message>
    <message>
        <source>open a local file and pin it to the screen</source>
        <translation>打开一个本地文件并把它钉在屏幕上</translation>
    </message>
    <message>
        <source>read text from a local file</source>
        <translation>识别一个本地文件中的文字</translation>
    </message>
    <message>
        <source>capture text from the screen</source>
        <translation>识别屏幕上的文字</translation>
    </message>
    <message>
        <source>open a local file for annotation</source>
        <translation>打开一个本地文件进行标注</translation>
    </message>
    <message>
        <source>hide or show your desktop icons (this changes a setting of your desktop)</source>
        <translation>隐藏或显示桌面图标（这会更改桌面环境的一项设置）</translation>
    </message>
    <message>
        <source>open a local file in Quick Access</source>
        <translation>在快速访问中打开一个本地文件</translation>
    </message>
    <message>
        <source>open the capture tools</source>
        <translation>打开截图工具</translation>
    </message>
    <message>
        <source>start recording your screen</source>
        <translation>开始录制屏幕</translation>
    </message>
    <message>
        <source>Allow this Vellumix action?</source>
        <translation>允许 Vellumix 执行此操作吗？</translation>
    </message>
    <message>
        <source>A link asked Vellumix to %1. Only allow this if you started it.</source>
        <translation>一个链接请求 Vellumix %1。只有在这是你自己发起的操作时才允许。</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>允许</translation>
    </message>
    <message>
        <source>show the capture overlay</source>
        <translation>显示截图界面</translation>
    </message>
    <message>
        <source>copy it to the clipboard</source>
        <translation>拷贝到剪贴板</translation>
    </message>
    <message>
        <source>save it to a file</source>
        <translation>保存为文件</translation>
    </message>
    <message>
        <source>open it for annotation</source>
        <translation>打开进行标注</translation>
    </message>
    <message>
        <source>pin it to the screen</source>
        <translation>钉在屏幕上</translation>
    </message>
    <message>
        <source>extract the text from it</source>
        <translation>识别其中的文字</translation>
    </message>
    <message>
        <source>Could not open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Annotate failed</source>
        <translation>标注失败</translation>
    </message>
    <message>
        <source>Quick Access failed</source>
        <translation>快速访问失败</translation>
    </message>
    <message>
        <source>Failed to save the image in capture history.</source>
        <translation>无法把图像保存到截图历史中。</translation>
    </message>
    <message>
        <source>Unsupported URL</source>
        <translation>不支持的链接</translation>
    </message>
    <message>
        <source>This link asked for a region with no width or height.</source>
        <translation>此链接请求的区域没有宽度或高度。</translation>
    </message>
    <message>
        <source>Display not found</source>
        <translation>找不到显示器</translation>
    </message>
    <message>
        <source>This link asked for a display that is not connected.</source>
        <translation>此链接请求的显示器未连接。</translation>
    </message>
    <message>
        <source>No Image on Clipboard</source>
        <translation>剪贴板中没有图像</translation>
    </message>
    <message>
        <source>Copy an image before opening it in Annotate.</source>
        <translation>请先拷贝一张图像，再在标注中打开它。</translation>
    </message>
    <message>
        <source>A filepath is required to add a Quick Access overlay.</source>
        <translation>添加快速访问预览需要提供文件路径。</translation>
    </message>
    <message>
        <source>Vellumix cannot handle this URL.</source>
        <translation>Vellumix 无法处理此链接。</translation>
    </message>
    <message>
        <source>Desktop Icons Unchanged</source>
        <translation>桌面图标未更改</translation>
    </message>
    <message>
        <source>Vellumix could not hide or show the icons of this desktop.</source>
        <translation>Vellumix 无法隐藏或显示此桌面的图标。</translation>
    </message>
    <message>
        <source>Save your annotations before opening the new screenshot?</source>
        <translation>打开新截图前要保存标注吗？</translation>
    </message>
    <message>
        <source>A new screenshot is waiting to open in the editor. If you don&apos;t save, your annotations on the current one will be lost. Cancel keeps the current one open.</source>
        <translation>有一张新截图正等待在编辑器中打开。如果不保存，当前截图上的标注将会丢失。选择“取消”则继续编辑当前截图。</translation>
    </message>
    <message>
        <source>Stop converting the movie?</source>
        <translation>要停止转换影片吗？</translation>
    </message>
    <message>
        <source>The edited movie is saved only when converting finishes. If you stop now, your edit is discarded and nothing is saved.</source>
        <translation>编辑后的影片要在转换完成后才会保存。如果现在停止，此次编辑将被舍弃，不会保存任何内容。</translation>
    </message>
    <message>
        <source>Keep Converting</source>
        <translation>继续转换</translation>
    </message>
    <message>
        <source>Stop and Discard</source>
        <translation>停止并舍弃</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>版本 %1 (%2)</translation>
    </message>
    <message>
        <source>No shortcut</source>
        <translation>无快捷键</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Screen Capture</source>
        <translation>屏幕截图</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>数据</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Screenshots</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>存储</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Keyboard Settings Not Found</source>
        <translation>未找到键盘设置</translation>
    </message>
    <message>
        <source>None of the known keyboard settings programs could be started. Open the desktop&apos;s keyboard shortcut settings yourself.</source>
        <translation>无法启动任何已知的键盘设置程序。请自行打开桌面的键盘快捷键设置。</translation>
    </message>
    <message>
        <source>Shortcuts not disabled</source>
        <translation>快捷键未停用</translation>
    </message>
    <message>
        <source>It looks like the desktop&apos;s screenshot shortcuts are still enabled. Vellumix&apos;s Print / Shift+Print may not work until you turn them off.</source>
        <translation>桌面的截图快捷键似乎仍处于启用状态。在关闭它们之前，Vellumix 的 Print / Shift+Print 可能无法使用。</translation>
    </message>
    <message>
        <source>Welcome to Vellumix</source>
        <translation>欢迎使用 Vellumix</translation>
    </message>
    <message>
        <source>Let&apos;s set up Vellumix in a few quick steps.</source>
        <translation>只需几个简单步骤即可设置好 Vellumix。</translation>
    </message>
    <message>
        <source>Let&apos;s do it!</source>
        <translation>开始吧！</translation>
    </message>
    <message>
        <source>Restart Vellumix</source>
        <translation>重新启动 Vellumix</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Set as default screenshot tool?</source>
        <translation>设为默认截图工具？</translation>
    </message>
    <message>
        <source>Assign Vellumix&apos;s system-style shortcuts (Print / Shift+Print) and launch it automatically at login?</source>
        <translation>分配 Vellumix 的系统风格快捷键（Print / Shift+Print），并在登录时自动启动？</translation>
    </message>
    <message>
        <source>Yes!</source>
        <translation>好的！</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>以后再说</translation>
    </message>
    <message>
        <source>Disable the desktop&apos;s screenshot shortcuts</source>
        <translation>停用桌面的截图快捷键</translation>
    </message>
    <message>
        <source>Vellumix uses Print and Shift+Print, which the desktop also uses. Turn off the desktop&apos;s shortcuts so they don&apos;t conflict:</source>
        <translation>Vellumix 使用 Print 和 Shift+Print，桌面也在使用这两个键。请关闭桌面的快捷键以免冲突：</translation>
    </message>
    <message>
        <source>Open the desktop&apos;s settings.</source>
        <translation>打开桌面的设置。</translation>
    </message>
    <message>
        <source>Go to Keyboard → Keyboard Shortcuts.</source>
        <translation>前往“键盘”→“键盘快捷键”。</translation>
    </message>
    <message>
        <source>Select Screenshots.</source>
        <translation>选择“截图”。</translation>
    </message>
    <message>
        <source>Turn off all screenshot shortcuts.</source>
        <translation>关闭所有截图快捷键。</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Open Keyboard Settings</source>
        <translation>打开键盘设置</translation>
    </message>
    <message>
        <source>I&apos;ll do it later</source>
        <translation>稍后再做</translation>
    </message>
    <message>
        <source>Tweak your workflow</source>
        <translation>调整你的工作流程</translation>
    </message>
    <message>
        <source>You can change shortcuts and every option later in Vellumix Settings.</source>
        <translation>你可以稍后在 Vellumix 设置中更改快捷键和所有选项。</translation>
    </message>
    <message>
        <source>Got it!</source>
        <translation>知道了！</translation>
    </message>
    <message>
        <source>Ready to go!</source>
        <translation>一切就绪！</translation>
    </message>
    <message>
        <source>Start capturing from the tray icon, or with your shortcuts:</source>
        <translation>从托盘图标开始截图，或使用你的快捷键：</translation>
    </message>
    <message>
        <source>Awesome!</source>
        <translation>太棒了！</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>检查更新…</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <translation>自动检查更新</translation>
    </message>
    <message>
        <source>Update checks are off: no update feed is set.</source>
        <translation>更新检查已关闭：未设置更新源。</translation>
    </message>
    <message>
        <source>Play sound on capture</source>
        <translation>截图时播放声音</translation>
    </message>
    <message>
        <source>Play the shutter sound when you take a screenshot.</source>
        <translation>截图时播放快门声。</translation>
    </message>
    <message>
        <source>Auto-copy to clipboard</source>
        <translation>自动复制到剪贴板</translation>
    </message>
    <message>
        <source>Copy each capture to the clipboard automatically.</source>
        <translation>自动将每次截图复制到剪贴板。</translation>
    </message>
    <message>
        <source>Show floating thumbnail</source>
        <translation>显示浮动缩略图</translation>
    </message>
    <message>
        <source>Show the Quick Access preview after each capture.</source>
        <translation>每次截图后显示快速访问预览。</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Launch at login</source>
        <translation>登录时启动</translation>
    </message>
    <message>
        <source>Start Vellumix automatically when you sign in.</source>
        <translation>登录时自动启动 Vellumix。</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>隐私</translation>
    </message>
    <message>
        <source>Confirm actions from links</source>
        <translation>确认来自链接的操作</translation>
    </message>
    <message>
        <source>Ask before a vellumix:// link captures, records, or saves — so another app or website can&apos;t do it silently.</source>
        <translation>在 vellumix:// 链接截图、录制或保存之前先询问——这样其他应用或网站就无法悄悄执行。</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Show Setup Guide Again</source>
        <translation>再次显示设置向导</translation>
    </message>
    <message>
        <source>History Recording</source>
        <translation>记录历史</translation>
    </message>
    <message>
        <source>Save capture history</source>
        <translation>保存截图历史</translation>
    </message>
    <message>
        <source>Keep a private, local history of completed screenshots.</source>
        <translation>在本地私密保存已完成截图的历史。</translation>
    </message>
    <message>
        <source>Pause history</source>
        <translation>暂停历史记录</translation>
    </message>
    <message>
        <source>Temporarily stop adding new screenshots without deleting existing history.</source>
        <translation>暂时停止添加新截图，不删除已有历史。</translation>
    </message>
    <message>
        <source>Capture history stays on this computer and can be cleared at any time.</source>
        <translation>截图历史只保存在这台电脑上，可随时清除。</translation>
    </message>
    <message>
        <source>Retention</source>
        <translation>保留</translation>
    </message>
    <message>
        <source>Maximum items: %1</source>
        <translation>最多项目数：%1</translation>
    </message>
    <message>
        <source>Maximum age: %1 days</source>
        <translation>最长保留：%1 天</translation>
    </message>
    <message>
        <source>Pinned history items are exempt from automatic retention, but Clear History removes them too.</source>
        <translation>已钉住的历史项目不受自动保留限制，但“清除历史”也会删除它们。</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>预设</translation>
    </message>
    <message>
        <source>Enable capture presets</source>
        <translation>启用截图预设</translation>
    </message>
    <message>
        <source>Use a saved preset for new captures.</source>
        <translation>新截图使用已保存的预设。</translation>
    </message>
    <message>
        <source>Default preset</source>
        <translation>默认预设</translation>
    </message>
    <message>
        <source>Self timer: %1 seconds</source>
        <translation>定时器：%1 秒</translation>
    </message>
    <message>
        <source>Freeze screen when taking a screenshot</source>
        <translation>截图时冻结屏幕</translation>
    </message>
    <message>
        <source>Open annotation window after capture</source>
        <translation>截图后打开标注窗口</translation>
    </message>
    <message>
        <source>Remember last area or full screen capture</source>
        <translation>记住上次的区域或全屏截图</translation>
    </message>
    <message>
        <source>Auto-scroll during scrolling capture</source>
        <translation>滚动截图时自动滚动</translation>
    </message>
    <message>
        <source>Quick Access</source>
        <translation>快速访问</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Previews shown: %1</source>
        <translation>显示的预览数：%1</translation>
    </message>
    <message>
        <source>Decrease %1</source>
        <translation>减少 %1</translation>
    </message>
    <message>
        <source>Increase %1</source>
        <translation>增加 %1</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>%1 is already used by “%2”.</source>
        <translation>%1 已被“%2”使用。</translation>
    </message>
    <message>
        <source>%1 is taken by another program.</source>
        <translation>%1 已被其他程序占用。</translation>
    </message>
    <message>
        <source>Type shortcut…</source>
        <translation>请按快捷键…</translation>
    </message>
    <message>
        <source>Record Shortcut</source>
        <translation>录制快捷键</translation>
    </message>
    <message>
        <source>Clear Shortcut</source>
        <translation>清除快捷键</translation>
    </message>
    <message>
        <source>This keyboard has no key for %1.</source>
        <translation>此键盘上没有 %1 对应的按键。</translation>
    </message>
    <message>
        <source>This session does not let programs take keys for the whole desktop.</source>
        <translation>此会话不允许程序获取整个桌面的按键。</translation>
    </message>
    <message>
        <source>Capture shortcuts</source>
        <translation>截图快捷键</translation>
    </message>
    <message>
        <source>System-aligned defaults: Full Screen uses Print, Area uses Shift+Print, and Window, Scrolling, or Record Video have no default shortcut.</source>
        <translation>与系统一致的默认值：全屏使用 Print，区域使用 Shift+Print，窗口、滚动截图和录制视频没有默认快捷键。</translation>
    </message>
    <message>
        <source>Capture Scrolling</source>
        <translation>滚动截图</translation>
    </message>
    <message>
        <source>Default image format</source>
        <translation>默认图像格式</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>视频编辑器</translation>
    </message>
    <message>
        <source>Convert failed</source>
        <translation>转换失败</translation>
    </message>
    <message>
        <source>Don&apos;t change</source>
        <translation>保持不变</translation>
    </message>
    <message>
        <source>Convert to mono</source>
        <translation>转换为单声道</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Change volume</source>
        <translation>调整音量</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Video track unavailable.</source>
        <translation>没有可用的视频轨道。</translation>
    </message>
    <message>
        <source>Trim range is empty.</source>
        <translation>修剪范围为空。</translation>
    </message>
    <message>
        <source>Unable to create export session.</source>
        <translation>无法创建导出会话。</translation>
    </message>
    <message>
        <source>Export cancelled.</source>
        <translation>导出已取消。</translation>
    </message>
    <message>
        <source>Export failed.</source>
        <translation>导出失败。</translation>
    </message>
    <message>
        <source>Edited</source>
        <translation>已编辑</translation>
    </message>
    <message>
        <source>The preview cannot play: %1</source>
        <translation>无法播放预览：%1</translation>
    </message>
    <message>
        <source>No Video Selected</source>
        <translation>未选择视频</translation>
    </message>
    <message>
        <source>Finish a screen recording and choose Edit from the thumbnail.</source>
        <translation>完成一段屏幕录制，然后在缩略图上选择“编辑”。</translation>
    </message>
    <message>
        <source>Trim…</source>
        <translation>修剪…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video quality:</source>
        <translation>视频质量：</translation>
    </message>
    <message>
        <source>Dimensions:</source>
        <translation>尺寸：</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>宽度：</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>高度：</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>No audio track</source>
        <translation>没有音轨</translation>
    </message>
    <message>
        <source>Range: %1</source>
        <translation>范围：%1</translation>
    </message>
    <message>
        <source>Duration: %1</source>
        <translation>时长：%1</translation>
    </message>
    <message>
        <source>Estimated file size: %1</source>
        <translation>估计文件大小：%1</translation>
    </message>
    <message>
        <source>Edit Recording</source>
        <translation>编辑录制</translation>
    </message>
    <message>
        <source>Converting…</source>
        <translation>正在转换…</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <source>Microphone Access Denied</source>
        <translation>麦克风访问被拒绝</translation>
    </message>
    <message>
        <source>Recording will continue without microphone audio.</source>
        <translation>录制将继续，但不录制麦克风声音。</translation>
    </message>
    <message>
        <source>No Sound Server</source>
        <translation>没有声音服务器</translation>
    </message>
    <message>
        <source>No sound server was reached, so there is no microphone to record from. Recording will continue without microphone audio.</source>
        <translation>未能连接到声音服务器，因此没有可录制的麦克风。录制将继续，但不录制麦克风声音。</translation>
    </message>
    <message>
        <source>No sound server was reached.</source>
        <translation>未能连接到声音服务器。</translation>
    </message>
    <message>
        <source>Recording Controls</source>
        <translation>录制控制</translation>
    </message>
    <message>
        <source>Elapsed</source>
        <translation>已录制</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>丢弃</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>No file manager could show %1.</source>
        <translation>没有文件管理器能够显示 %1。</translation>
    </message>
    <message>
        <source>No program could play %1.</source>
        <translation>没有程序能够播放 %1。</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Reveal</source>
        <translation>显示位置</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>另存为…</translation>
    </message>
    <message>
        <source>Reveal failed</source>
        <translation>无法显示文件</translation>
    </message>
    <message>
        <source>No file manager could show the folder %1.</source>
        <translation>没有文件管理器能够显示文件夹 %1。</translation>
    </message>
    <message>
        <source>auto-scroll is not available on this desktop (it offers no synthetic input), so pass --no-auto-scroll and scroll manually</source>
        <translation>此桌面不提供模拟输入，无法自动滚动：请传入 --no-auto-scroll 并手动滚动</translation>
    </message>
    <message>
        <source>This desktop does not let applications take keys for the whole desktop, so the shortcuts below do nothing here. Add a shortcut in your desktop&apos;s own keyboard settings that runs one of these commands instead:</source>
        <translation>此桌面不允许应用程序获取整个桌面的按键，因此下方的快捷键在这里不起作用。请改为在桌面自己的键盘设置中添加一个快捷键，运行以下命令之一：</translation>
    </message>
    <message>
        <source>This desktop does not let applications take keys either: to capture with a key, add a shortcut in your desktop&apos;s keyboard settings that runs %1 or %2.</source>
        <translation>此桌面也不允许应用程序获取按键：要用按键截图，请在桌面的键盘设置中添加一个快捷键，运行 %1 或 %2。</translation>
    </message>
    <message>
        <source>Shortcuts through your desktop</source>
        <translation>通过桌面设置的快捷键</translation>
    </message>
    <message>
        <source>this desktop does not show its windows to other programs, so a window cannot be captured on its own. Capture an area instead.</source>
        <translation>此桌面不向其他程序显示它的窗口，因此无法单独截取一个窗口。请改为截取区域。</translation>
    </message>
    <message>
        <source>Settings File Could Not Be Read</source>
        <translation>无法读取设置文件</translation>
    </message>
    <message>
        <source>Vellumix keeps using the settings it had. The damaged file was moved to %1. Your settings are saved again the next time you change one.</source>
        <translation>Vellumix 继续使用原有的设置。损坏的文件已移至 %1。下次您更改任一设置时，设置会重新保存。</translation>
    </message>
    <message>
        <source>Vellumix started with the default settings. The damaged file was moved to %1.</source>
        <translation>Vellumix 已使用默认设置启动。损坏的文件已移至 %1。</translation>
    </message>
    <message>
        <source>Clear Shortcut for %1</source>
        <translation>清除“%1”的快捷键</translation>
    </message>
    <message>
        <source>Failed to write image: the disk is full</source>
        <translation>写入图像失败：磁盘已满</translation>
    </message>
    <message>
        <source>The disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>%1 is not a private folder of this user (it is a link or belongs to someone else), so nothing is kept there.</source>
        <translation>%1 不是此用户的私有文件夹（它是一个链接或属于其他人），因此不会在那里保存任何内容。</translation>
    </message>
    <message>
        <source>Captures and pins still work, but the capture history and pins are not kept until it is a folder of your own again.</source>
        <translation>截图和钉住仍可使用，但在它重新成为您自己的文件夹之前，截图历史和钉住的截图不会被保存。</translation>
    </message>
    <message>
        <source>Folder Not Used</source>
        <translation>文件夹未被使用</translation>
    </message>
    <message>
        <source>The pin could not be saved: %1</source>
        <translation>无法保存钉住的截图：%1</translation>
    </message>
    <message>
        <source>Screen Access</source>
        <translation>屏幕访问</translation>
    </message>
    <message>
        <source>Vellumix cannot read the screen yet. In an X11 session it reads the display that DISPLAY names; in a Wayland session the desktop asks whether Vellumix may take screenshots and share the screen: allow it there.</source>
        <translation>Vellumix 还无法读取屏幕。在 X11 会话中，它读取 DISPLAY 所指的显示；在 Wayland 会话中，桌面会询问是否允许 Vellumix 截图和共享屏幕：请在那里允许。</translation>
    </message>
    <message>
        <source>The screen can be read</source>
        <translation>屏幕可以读取</translation>
    </message>
    <message>
        <source>Waiting for the screen…</source>
        <translation>正在等待屏幕…</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>再次检查</translation>
    </message>
    <message>
        <source>After allowing it in the desktop&apos;s settings, Vellumix may need to restart for the change to take effect.</source>
        <translation>在桌面设置中允许后，Vellumix 可能需要重新启动才能生效。</translation>
    </message>
    <message>
        <source>auto-scroll needs synthetic input (the X server&apos;s XTEST extension, or the desktop&apos;s remote desktop portal on Wayland), or pass --no-auto-scroll</source>
        <translation>自动滚动需要合成输入（X 服务器的 XTEST 扩展，或 Wayland 上桌面的远程桌面门户），或传入 --no-auto-scroll</translation>
    </message>
    <message>
        <source>Scroll input available</source>
        <translation>可以发送滚动输入</translation>
    </message>
    <message>
        <source>Auto-scroll cannot send scroll input on this desktop (no XTEST extension, or no remote desktop portal), so scroll by hand.</source>
        <translation>自动滚动无法在此桌面上发送滚动输入（没有 XTEST 扩展或远程桌面门户），请手动滚动。</translation>
    </message>
    <message>
        <source>Use this option to capture hover states, animations, or fast-moving content. All-in-One only: Capture Area always shows the screen as it was when it began.</source>
        <translation>使用此选项可捕获悬停状态、动画或快速移动的内容。仅限全能截图：区域截图总是显示开始时的屏幕画面。</translation>
    </message>
    <message>
        <source>Vellumix scrolls the window for you (through the X server&apos;s XTEST extension, or the desktop&apos;s remote desktop portal on Wayland). Turn off to scroll manually.</source>
        <translation>Vellumix 会替你滚动窗口（通过 X 服务器的 XTEST 扩展，或 Wayland 上桌面的远程桌面门户）。关闭后可手动滚动。</translation>
    </message>
    <message>
        <source>This desktop does not let Vellumix send scroll input now. Allow it, or scroll by hand.</source>
        <translation>此桌面现在不允许 Vellumix 发送滚动输入。请允许它，或手动滚动。</translation>
    </message>
    <message>
        <source>Drag the handles below the picture to choose the part to keep, or move the chosen handle with Left and Right.</source>
        <translation>拖动画面下方的手柄选择要保留的部分，或用左右方向键移动选中的手柄。</translation>
    </message>
    <message>
        <source>Choose Trim… to change the part to keep.</source>
        <translation>选择“修剪…”可更改要保留的部分。</translation>
    </message>
    <message>
        <source>Waiting for the desktop to allow the recording…</source>
        <translation>正在等待桌面允许录制…</translation>
    </message>
    <message>
        <source>Recognizing Text…</source>
        <translation>正在识别文字…</translation>
    </message>
    <message>
        <source>Your screenshot keys</source>
        <translation>你的截图快捷键</translation>
    </message>
    <message>
        <source>Another program holds %1</source>
        <translation>另一个程序占用了 %1</translation>
    </message>
    <message>
        <source>Vellumix does not know where this desktop keeps its own screenshot keys. Vellumix&apos;s keys work now; should another program take them later, choose other keys in Settings › Shortcuts.</source>
        <translation>Vellumix 不知道此桌面在哪里设置它自己的截图快捷键。Vellumix 的快捷键现在可用；如果以后被其他程序占用，请在设置 › 快捷键中选择其他按键。</translation>
    </message>
    <message>
        <source>This desktop&apos;s window manager or another program already uses these keys, so pressing them does not reach Vellumix. Free them in that program&apos;s own key settings, or choose other keys for Vellumix in Settings › Shortcuts.</source>
        <translation>此桌面的窗口管理器或其他程序已在使用这些按键，因此按下它们不会触发 Vellumix。请在该程序自己的按键设置中释放它们，或在设置 › 快捷键中为 Vellumix 选择其他按键。</translation>
    </message>
    <message>
        <source>Open Shortcuts Settings</source>
        <translation>打开快捷键设置</translation>
    </message>
    <message>
        <source>This desktop has no screen-sharing portal, so Vellumix cannot record the screen or take scrolling captures. Install xdg-desktop-portal and the portal backend of your desktop (such as xdg-desktop-portal-gnome, -kde or -wlr), sign out and in again, then try again.</source>
        <translation>此桌面没有屏幕共享门户，因此 Vellumix 无法录制屏幕，也无法进行滚动截图。请安装 xdg-desktop-portal 以及你的桌面的门户后端（例如 xdg-desktop-portal-gnome、-kde 或 -wlr），注销并重新登录，然后再试一次。</translation>
    </message>
    <message>
        <source>Vellumix Thumbnail %1</source>
        <translation>Vellumix 缩略图 %1</translation>
    </message>
    <message>
        <source>Link Not Carried Out</source>
        <translation>链接未执行</translation>
    </message>
    <message>
        <source>Another capture or a recording was in progress when the link came. Try the link again.</source>
        <translation>链接到达时另一个截图或录制正在进行。请再试一次该链接。</translation>
    </message>
    <message>
        <source>the desktop refused to share the screen. Where it did not ask you first, its screen-sharing portal does not work in this session (xdg-desktop-portal-wlr, for one, needs a GPU): check that sharing the screen works in another program, or run vellumix doctor, which tries it, then try again</source>
        <translation>桌面拒绝共享屏幕。如果它没有先询问你，说明它的屏幕共享门户在此会话中无法工作（例如 xdg-desktop-portal-wlr 需要 GPU）：请检查屏幕共享在其他程序中是否可用，或运行 vellumix doctor 进行测试，然后再试一次</translation>
    </message>
    <message>
        <source>This desktop refused to share the screen, so Vellumix cannot record it or take scrolling captures in this session. Check that sharing the screen works in another program, or run vellumix doctor, which tries it; then start Vellumix again.</source>
        <translation>此桌面拒绝共享屏幕，因此 Vellumix 在此会话中无法录制屏幕，也无法进行滚动截图。请检查屏幕共享在其他程序中是否可用，或运行 vellumix doctor 进行测试；然后重新启动 Vellumix。</translation>
    </message>
</context>
</TS>
