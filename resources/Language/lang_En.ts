<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>BackButton</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>CCaptureStatus</name>
    <message>
        <source>无法接收笔的按键：另一个副本正在运行。</source>
        <translation>The pen cannot be heard: another copy is running.</translation>
    </message>
    <message>
        <source>无法接收笔的按键：此 X 服务器无法报告全局输入。</source>
        <translation>The pen cannot be heard: this X server cannot report global input.</translation>
    </message>
    <message>
        <source>无法接收笔的按键：无法监视输入设备（udev 不可用）。</source>
        <translation>The pen cannot be heard: input devices cannot be watched (udev is not available).</translation>
    </message>
    <message>
        <source>无法接收笔的按键：接收器已插入，但此会话无权读取它。请安装 tavrio 软件包（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules），然后重新插入接收器。</source>
        <translation>The pen cannot be heard: the receiver is plugged in but this session may not read it. Install the tavrio package (or the udev rule 70-tavrio-receiver.rules with cmake --install), then plug the receiver in again.</translation>
    </message>
</context>
<context>
    <name>CChordsNotice</name>
    <message>
        <source>笔的组合键现在也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发，因此 Tavrio 已放开接收器，只在一旁收听。重新启动 Tavrio 后组合键会再次只归笔所用。</source>
        <translation>The pen's chords now reach the program in front as well: the receiver's events can no longer be handed on through /dev/uinput, so Tavrio has let go of the receiver and only listens to it. Start Tavrio again to keep the chords to the pen once more.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCommandLine</name>
    <message>
        <source>用法：tavrio [选项]</source>
        <translation>Usage: tavrio [option]</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>不带选项时与 --show 相同。</source>
        <translation>Without an option, the same as --show.</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Show the version and exit</translation>
    </message>
    <message>
        <source>显示正在运行的副本的设置窗口，没有时启动程序</source>
        <translation>Show the running copy's settings window, or start one</translation>
    </message>
    <message>
        <source>让正在运行的副本正常退出</source>
        <translation>Ask the running copy to end cleanly</translation>
    </message>
    <message>
        <source>tavrio: 未知选项“%1”</source>
        <translation>tavrio: unknown option '%1'</translation>
    </message>
    <message>
        <source>tavrio: 选项“%1”不接受值</source>
        <translation>tavrio: option '%1' takes no value</translation>
    </message>
    <message>
        <source>tavrio: 多余的参数“%1”</source>
        <translation>tavrio: unexpected argument '%1'</translation>
    </message>
    <message>
        <source>tavrio: --quit 与 --show 不能同时使用</source>
        <translation>tavrio: --quit and --show cannot be used together</translation>
    </message>
    <message>
        <source>tavrio: 没有正在运行的副本</source>
        <translation>tavrio: no copy is running</translation>
    </message>
    <message>
        <source>tavrio: 正在运行的副本没有在 %1 秒内退出</source>
        <translation>tavrio: the running copy did not end within %1 s</translation>
    </message>
    <message>
        <source>tavrio: 正在运行的副本没有在 %1 秒内回应，可能已暂停或卡住</source>
        <translation>tavrio: the running copy did not answer within %1 s; it may be stopped or hung</translation>
    </message>
    <message>
        <source>tavrio: 程序的套接字拒绝了退出请求</source>
        <translation>tavrio: the request to end was refused on the program's socket</translation>
    </message>
    <message>
        <source>把 Tavrio 演示笔的按键变成演示操作，在后台运行。</source>
        <translation>Turns the keys of the Tavrio presenter pen into presentation actions, in the background.</translation>
    </message>
    <message>
        <source>tavrio: 无法打开 X 显示“%1”；DISPLAY 必须指向正在运行的 X 服务器</source>
        <translation>tavrio: cannot open the X display "%1"; DISPLAY must name a running X server</translation>
    </message>
    <message>
        <source>tavrio: X 显示“%1”没有应答；DISPLAY 必须指向正在运行的 X 服务器</source>
        <translation>tavrio: the X display "%1" does not answer; DISPLAY must name a running X server</translation>
    </message>
    <message>
        <source>tavrio: 无法连接 Wayland 显示“%1”；WAYLAND_DISPLAY 必须指向正在运行的合成器</source>
        <translation>tavrio: cannot reach the Wayland display "%1"; WAYLAND_DISPLAY must name a running compositor</translation>
    </message>
    <message>
        <source>X 服务器已经消失；程序结束</source>
        <translation>The X server has gone away; ending</translation>
    </message>
    <message>
        <source>单实例套接字 %1 属于另一个用户；不使用</source>
        <translation>The single-instance socket %1 belongs to another user; not used</translation>
    </message>
    <message>
        <source>没有私有的运行时文件夹：再次启动时无法找到这个副本</source>
        <translation>No private runtime folder: a second launch cannot reach this copy</translation>
    </message>
    <message>
        <source>没有私有的运行时文件夹，而这里已有一个副本在运行：这次启动无法找到它，就此结束。XDG_RUNTIME_DIR 应指向只有本用户能打开的本用户文件夹（权限 0700）。</source>
        <translation>No private runtime folder, and a copy of the program already runs here: this launch cannot reach it and ends. XDG_RUNTIME_DIR should name a folder of this user that only this user can open (mode 0700).</translation>
    </message>
    <message>
        <source>另一个副本正在启动；这个副本结束</source>
        <translation>Another copy of the program is starting; this one ends</translation>
    </message>
    <message>
        <source>单实例套接字无法重新监听</source>
        <translation>The single-instance socket could not listen again</translation>
    </message>
    <message>
        <source>无法注册再次启动的处理程序</source>
        <translation>Failed to register dock click handler</translation>
    </message>
    <message>
        <source>全局输入捕获已关闭：%1</source>
        <translation>Global input capture is off: %1</translation>
    </message>
    <message>
        <source>XDG_RUNTIME_DIR %1 不是本用户的私有文件夹；不使用</source>
        <translation>XDG_RUNTIME_DIR %1 is not a private folder of this user; not used</translation>
    </message>
    <message>
        <source>不监视 USB 接收器是否插入：udev 不可用</source>
        <translation>USB receiver presence is not watched: udev is not available</translation>
    </message>
    <message>
        <source>XDG_RUNTIME_DIR %1 是相对路径；不使用</source>
        <translation>XDG_RUNTIME_DIR %1 is a relative path; not used</translation>
    </message>
</context>
<context>
    <name>CInputNotice</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>此会话中的点击和幻灯片按键只能到达 Xwayland 下的程序</source>
        <translation>In this session clicks and slide-show keys reach only programs running under Xwayland</translation>
    </message>
    <message>
        <source>此会话中无法发送点击和幻灯片按键</source>
        <translation>Clicks and slide-show keys cannot be sent in this session</translation>
    </message>
    <message>
        <source>：无法打开 /dev/uinput，桌面也未提供虚拟输入。请安装 uinput 规则，然后重新登录。</source>
        <translation>: the uinput device (/dev/uinput) cannot be opened and the desktop offers no virtual input. Install the uinput rule, then log in again.</translation>
    </message>
    <message>
        <source>激光点、聚光灯、放大镜和批注仍可使用。</source>
        <translation> The laser, spotlight, magnifier and annotation still work.</translation>
    </message>
    <message>
        <source>Tavrio 以原生 Wayland 窗口运行（QT_QPA_PLATFORM=wayland）：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，因此不会打开。请去掉 QT_QPA_PLATFORM。</source>
        <translation> Tavrio runs as a native Wayland window (QT_QPA_PLATFORM=wayland): the laser pointer, spotlight, magnifier, annotation and blackboard cannot show above the slide show, so they stay closed. Unset QT_QPA_PLATFORM.</translation>
    </message>
    <message>
        <source>此会话没有运行 Xwayland：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，因此不会打开。</source>
        <translation> This session runs no Xwayland: the laser pointer, spotlight, magnifier, annotation and blackboard cannot show above the slide show, so they stay closed.</translation>
    </message>
</context>
<context>
    <name>CSessionFacts</name>
    <message>
        <source>听到笔的按键</source>
        <translation>Hear the pen's keys</translation>
    </message>
    <message>
        <source>发出点击和翻页键</source>
        <translation>Send clicks and keys</translation>
    </message>
    <message>
        <source>截取屏幕画面</source>
        <translation>Picture the screen</translation>
    </message>
    <message>
        <source>由 X 服务器的 RECORD 扩展提供</source>
        <translation>Provided by the X server's RECORD extension</translation>
    </message>
    <message>
        <source>X 服务器缺少 RECORD 扩展：请在 X 服务器的配置中启用它</source>
        <translation>The X server lacks the RECORD extension: enable it in the server's configuration</translation>
    </message>
    <message>
        <source>另一个 Tavrio 已在接收按键：请先退出它</source>
        <translation>Another copy of Tavrio already hears them: end it first</translation>
    </message>
    <message>
        <source>由 X 服务器的 XTEST 扩展提供</source>
        <translation>Provided by the X server's XTEST extension</translation>
    </message>
    <message>
        <source>X 服务器缺少 XTEST 扩展：请在 X 服务器的配置中启用它</source>
        <translation>The X server lacks the XTEST extension: enable it in the server's configuration</translation>
    </message>
    <message>
        <source>由 X 服务器直接提供</source>
        <translation>Provided by the X server directly</translation>
    </message>
    <message>
        <source>接收器已插入，但此会话无权读取：请安装 tavrio 软件包的 udev 规则，然后重新插入接收器</source>
        <translation>The receiver is plugged in but this session may not read it: install the udev rule of the tavrio package, then plug the receiver in again</translation>
    </message>
    <message>
        <source>无法监视输入设备：udev 不可用</source>
        <translation>Input devices cannot be watched: udev is not available</translation>
    </message>
    <message>
        <source>由虚拟输入设备提供（/dev/uinput），可到达所有程序</source>
        <translation>Provided by a virtual input device (/dev/uinput), which reaches every program</translation>
    </message>
    <message>
        <source>由合成器的虚拟键盘和指针提供（wlroots）</source>
        <translation>Provided by the compositor's virtual keyboard and pointer (wlroots)</translation>
    </message>
    <message>
        <source>由 KWin 的模拟输入提供</source>
        <translation>Provided by KWin's fake input</translation>
    </message>
    <message>
        <source>由合成器的屏幕复制提供（wlr-screencopy）</source>
        <translation>Provided by the compositor's screen copy (wlr-screencopy)</translation>
    </message>
    <message>
        <source>无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录；工具仍可使用</source>
        <translation>/dev/uinput cannot be opened: install the uinput rule, then log in again; the tools still work</translation>
    </message>
    <message>
        <source>由 KWin 的截屏接口提供，不允许时经由桌面门户</source>
        <translation>Provided by KWin's screenshot interface, else by the desktop portal</translation>
    </message>
    <message>
        <source>由桌面门户提供：第一次询问时请选择“允许”</source>
        <translation>Provided by the desktop portal: when first asked, choose "Allow"</translation>
    </message>
    <message>
        <source>在 Wayland 会话中 RECORD 只听到 X 程序的按键：请去掉 TAVRIO_LISTENER=xrecord</source>
        <translation>In a Wayland session RECORD hears only X programs' keys: unset TAVRIO_LISTENER=xrecord</translation>
    </message>
    <message>
        <source>Xwayland 给出的画面是黑的：需要合成器的截屏接口</source>
        <translation>Xwayland gives a black picture: the compositor's screenshot interface is needed</translation>
    </message>
    <message>
        <source>由 Tavrio 的 GNOME Shell 扩展提供</source>
        <translation>Provided by the GNOME Shell extension of Tavrio</translation>
    </message>
    <message>
        <source>由接收器自己的输入设备提供</source>
        <translation>Provided by the receiver's own input devices</translation>
    </message>
    <message>
        <source>组合键只归笔所用</source>
        <translation>Chords kept to the pen</translation>
    </message>
    <message>
        <source>独占读取接收器：组合键不传给任何程序，其余按键和指针照常转发</source>
        <translation>The receiver is read exclusively: no program gets its chords; its other keys and pointer go on as usual</translation>
    </message>
    <message>
        <source>按设置只收听：组合键也会传给前台的程序</source>
        <translation>Listening only, as set: the chords also reach the program in front</translation>
    </message>
    <message>
        <source>组合键也会传给前台的程序：请安装 tavrio 软件包的 udev 规则，然后重新启动</source>
        <translation>The chords also reach the program in front: install the tavrio package's udev rules, then restart</translation>
    </message>
    <message>
        <source>转发设备无法写入：组合键也会传给前台的程序，请重新启动 Tavrio</source>
        <translation>The hand-on device could not be written: the chords also reach the program in front; restart Tavrio</translation>
    </message>
    <message>
        <source>另一个程序独占了接收器：组合键也会传给前台的程序</source>
        <translation>Another program reads the receiver exclusively: the chords also reach the program in front</translation>
    </message>
    <message>
        <source>GNOME Shell 扩展</source>
        <translation>GNOME Shell extension</translation>
    </message>
    <message>
        <source>已启用：前台窗口、指针和截图都由它提供，无需询问</source>
        <translation>Enabled: the window in front, the pointer and pictures come from it, without asking</translation>
    </message>
    <message>
        <source>已启用，但它只回应已安装的 Tavrio：请启动已安装的那一个</source>
        <translation>Enabled, but it answers only the installed Tavrio: start that one</translation>
    </message>
    <message>
        <source>已安装但未启用：点击“启用”，或在“扩展”应用中打开它</source>
        <translation>Installed but off: press Enable, or switch it on in the Extensions app</translation>
    </message>
    <message>
        <source>GNOME Shell 尚未载入它：安装后第一次需要注销并重新登录</source>
        <translation>Not loaded by GNOME Shell yet: after installing, log out and in again once</translation>
    </message>
    <message>
        <source>无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录</source>
        <translation>/dev/uinput cannot be opened: install the uinput rule, then log in again</translation>
    </message>
    <message>
        <source>在放映之上显示工具</source>
        <translation>Tools over the show</translation>
    </message>
    <message>
        <source>需要 Xwayland：原生 Wayland 窗口无法停留在放映之上，工具和画板不会打开</source>
        <translation>Needs Xwayland: a native Wayland window cannot stay above the show, so the tools and boards stay closed</translation>
    </message>
</context>
<context>
    <name>CTrayIcon</name>
    <message>
        <source>显示设置</source>
        <translation>Show Settings</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>CaptureNotice</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CloseButton</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>如何连接</source>
        <translation>How to Connect</translation>
    </message>
    <message>
        <source>2、将智能笔底座贴膜撕开，粘贴于液晶左侧边框合适的位置。</source>
        <translation>2. Peel off the film on the smart pen base and stick it to the appropriate position on the left side of the LCD frame.</translation>
    </message>
    <message>
        <source>3、单击Tavrio按键即可使用。</source>
        <translation>3. Click the Tavrio button to start using.</translation>
    </message>
    <message>
        <source>如何配对</source>
        <translation>How to Pair</translation>
    </message>
    <message>
        <source>2、将USB线与智能笔底座连接。</source>
        <translation>2. Connect the USB cable to the charging base.</translation>
    </message>
    <message>
        <source>3、同时按住 Tavrio 的 Key1 和 Key3，然后将USB线插入电脑的 USB 接口</source>
        <translation>3. Simultaneously hold down Key1 and Key3 on the Tavrio, then insert the USB cable into the computer's USB port. </translation>
    </message>
    <message>
        <source>4、屏幕显示鼠标快速上下移动。松开按键，再同时按住 Tavrio 的 Key1 和 Key4，屏幕显示鼠标画圈，即为配对成功。</source>
        <translation>4. The screen will show the mouse moving quickly up and down. Release the buttons, then simultaneously hold down Key1 and Key4 on the Tavrio, and the screen will display the mouse drawing circles, indicating a successful pairing.</translation>
    </message>
    <message>
        <source>*智能笔与接收器出厂默认已配对</source>
        <translation>*The smart pen and receiver come paired from the factory.</translation>
    </message>
    <message>
        <source>如何换笔头</source>
        <translation>Pen Tip Replacement Method</translation>
    </message>
    <message>
        <source>用手指捏住笔头，逆时针旋转以旋出旧笔头，再用新笔头替换。</source>
        <translation>Hold the pen tip between your fingers and turn it anticlockwise to unscrew the old tip, then screw in a new one.</translation>
    </message>
    <message>
        <source>1、将USB线与智能笔底座连接后，将USB线插入电脑的任意一个USB接口；</source>
        <translation>1. Connect the USB cable to the charging base, then plug it into any USB port of the computer.</translation>
    </message>
    <message>
        <source>1、准备任意一台带USB接口的电脑，操作系统不限。</source>
        <translation>1. Have any computer with a USB port at hand; its operating system does not matter.</translation>
    </message>
    <message>
        <source>4、笔可在 X11 会话和带 Xwayland 的 Wayland 会话中使用；Wayland 会话需要软件包安装的 udev 规则。</source>
        <translation>4. The pen works in X11 sessions and in Wayland sessions with Xwayland; a Wayland session needs the udev rules the package installs.</translation>
    </message>
</context>
<context>
    <name>Key1Window</name>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>切换颜色</source>
        <translation>Color Switch</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Long Press</translation>
    </message>
    <message>
        <source>切换到橡皮擦</source>
        <translation>Switch to Eraser</translation>
    </message>
</context>
<context>
    <name>Key2Window</name>
    <message>
        <source>鼠标</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>激光点</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>/</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>鼠标左键</source>
        <translation>Left mouse button</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Long Press</translation>
    </message>
    <message>
        <source>移动指示</source>
        <translation>Move Indicator</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double-click</translation>
    </message>
    <message>
        <source>模式切换</source>
        <translation>Mode Switch</translation>
    </message>
    <message>
        <source>激光点设置</source>
        <translation>Laser Settings</translation>
    </message>
    <message>
        <source>聚光灯设置</source>
        <translation>Spotlight Settings</translation>
    </message>
    <message>
        <source>放大镜设置</source>
        <translation>Magnifier Settings</translation>
    </message>
    <message>
        <source>无操作</source>
        <translation>No Action</translation>
    </message>
</context>
<context>
    <name>Key3Window</name>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Long Press</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Page Down</translation>
    </message>
    <message>
        <source>返回桌面</source>
        <translation>Back to Desktop</translation>
    </message>
    <message>
        <source>无操作</source>
        <translation>No Action</translation>
    </message>
</context>
<context>
    <name>Key4Window</name>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Long Press</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Page Up</translation>
    </message>
    <message>
        <source>PPT演示</source>
        <translation>PPT Presentation</translation>
    </message>
    <message>
        <source>无操作</source>
        <translation>No Action</translation>
    </message>
</context>
<context>
    <name>Key5Window</name>
    <message>
        <source>Select a File</source>
        <translation>Select the program/file</translation>
    </message>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>截屏</source>
        <translation>Screen Shot</translation>
    </message>
    <message>
        <source>超链接</source>
        <translation>Hyperlink</translation>
    </message>
    <message>
        <source>单击C键可快速打开程序/文件</source>
        <translation>Click the Q Button to open the program/file</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Long Press</translation>
    </message>
    <message>
        <source>批注</source>
        <translation>Annotation</translation>
    </message>
    <message>
        <source>黑板</source>
        <translation>Black Board</translation>
    </message>
    <message>
        <source>找不到这个程序或文件</source>
        <translation>This program or file cannot be found</translation>
    </message>
    <message>
        <source>截取所有显示器</source>
        <translation>Capture all monitors</translation>
    </message>
</context>
<context>
    <name>KeyTextWindow</name>
    <message>
        <source>Q Button</source>
        <translation>Q Button</translation>
    </message>
    <message>
        <source>Key 4</source>
        <translation>Key 4</translation>
    </message>
    <message>
        <source>Key 3</source>
        <translation>Key 3</translation>
    </message>
    <message>
        <source>Key 2</source>
        <translation>Key 2</translation>
    </message>
    <message>
        <source>Key 1</source>
        <translation>Key 1</translation>
    </message>
    <message>
        <source>按键检测</source>
        <translation>Key Detection</translation>
    </message>
    <message>
        <source>（请点击智能笔按钮）</source>
        <translation>（Please click the Tavrio button）</translation>
    </message>
</context>
<context>
    <name>LightpenSetWindow</name>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>MagnifierSetWindow</name>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>Long Press</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>Double-click</translation>
    </message>
    <message>
        <source>(连接中)</source>
        <translation>(Connecting)</translation>
    </message>
    <message>
        <source>(未连接)</source>
        <translation>(Not connected)</translation>
    </message>
    <message>
        <source>截屏已保存</source>
        <translation>Screenshot saved!</translation>
    </message>
    <message>
        <source>Tavrio Setting</source>
        <translation>Tavrio Settings</translation>
    </message>
    <message>
        <source>按键检测</source>
        <translation>Key Detection</translation>
    </message>
    <message>
        <source>Key 1</source>
        <translation type="unfinished">Key 1</translation>
    </message>
    <message>
        <source>单击:切换画笔颜色</source>
        <translation>Click: Color Switch</translation>
    </message>
    <message>
        <source>长按:橡皮擦</source>
        <translation>Long Press: Switch to Eraser</translation>
    </message>
    <message>
        <source>Key 2</source>
        <translation type="unfinished">Key 2</translation>
    </message>
    <message>
        <source>单击:鼠标左键</source>
        <translation>Click: Left mouse button</translation>
    </message>
    <message>
        <source>长按:移动指示</source>
        <translation>Long Press: Move Indicator</translation>
    </message>
    <message>
        <source>双击:模式切换</source>
        <translation>Double-click: Mode switch</translation>
    </message>
    <message>
        <source>双击:无操作</source>
        <translation>Double-click: No Action</translation>
    </message>
    <message>
        <source>Key 3</source>
        <translation>Key 3</translation>
    </message>
    <message>
        <source>单击:下一页</source>
        <translation>Click: Next Page</translation>
    </message>
    <message>
        <source>长按:返回桌面</source>
        <translation>Long Press: Back to Desktop</translation>
    </message>
    <message>
        <source>长按:无操作</source>
        <translation>Long Press: No Action</translation>
    </message>
    <message>
        <source>Key 4</source>
        <translation>Key 4</translation>
    </message>
    <message>
        <source>单击:上一页</source>
        <translation>Click: Previous Page</translation>
    </message>
    <message>
        <source>长按:PPT演示</source>
        <translation>Long Press: PPT Presentation</translation>
    </message>
    <message>
        <source>Q Button</source>
        <translation type="unfinished">Q Button</translation>
    </message>
    <message>
        <source>单击:截图</source>
        <translation>Click: Screenshot</translation>
    </message>
    <message>
        <source>单击:超链接</source>
        <translation>Click: Hyperlink</translation>
    </message>
    <message>
        <source>长按:批注</source>
        <translation>Long Press: Annotation</translation>
    </message>
    <message>
        <source>长按:黑板</source>
        <translation>Long Press: Black Board</translation>
    </message>
    <message>
        <source>鼠标</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>激光点</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>Magnifier</translation>
    </message>
    <message>
        <source>Tavrio</source>
        <translation>Tavrio</translation>
    </message>
    <message>
        <source>(此版本无法识别接收器)</source>
        <translation>(Receiver not recognised in this build)</translation>
    </message>
    <message>
        <source>未能截取屏幕画面</source>
        <translation>The screen could not be pictured</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>PizhuForm</name>
    <message>
        <source>批注模式</source>
        <translation>Annotation Mode</translation>
    </message>
</context>
<context>
    <name>PrivacyWindow</name>
    <message>
        <source>下次不再提示</source>
        <translation>Never ask me again</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>笔需要本会话提供以下功能</source>
        <translation>What the pen needs from this session</translation>
    </message>
    <message>
        <source>一切就绪：笔可以在本会话中使用。</source>
        <translation>All set: the pen works in this session.</translation>
    </message>
    <message>
        <source>补上缺少的部分后，请重新启动 Tavrio。</source>
        <translation>Fix what is missing, then start Tavrio again.</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
</context>
<context>
    <name>PrivacyprivilegesWindow</name>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>下次不再显示</source>
        <translation>Don't show it again next time</translation>
    </message>
</context>
<context>
    <name>PromptWindow</name>
    <message>
        <source>Tavrio Setting</source>
        <translation>Tavrio Settings</translation>
    </message>
</context>
<context>
    <name>ScreenshotNotice</name>
    <message>
        <source>截图</source>
        <translation>Screenshot</translation>
    </message>
    <message>
        <source>截图未保存</source>
        <translation>Screenshot not saved</translation>
    </message>
    <message>
        <source>截图已保存</source>
        <translation>Screenshot saved</translation>
    </message>
</context>
<context>
    <name>SetWindow</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>通用设置</source>
        <translation>General</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>英语</source>
        <translation>English</translation>
    </message>
    <message>
        <source>开机自启动</source>
        <translation>Auto Start</translation>
    </message>
    <message>
        <source>Tavrio</source>
        <translation>Tavrio</translation>
    </message>
    <message>
        <source>当前版本:</source>
        <translation>Current Version: </translation>
    </message>
    <message>
        <source>进入官网</source>
        <translation>Visit the official website</translation>
    </message>
    <message>
        <source>退出 Tavrio</source>
        <translation>Quit Tavrio</translation>
    </message>
    <message>
        <source>此程序所在文件夹的名称含有启动项无法记录的字符（如制表符或换行符），因此无法开机自启动。</source>
        <translation>The name of this program's folder holds characters a login entry cannot record (such as a tab or a line break), so it cannot start at login.</translation>
    </message>
    <message>
        <source>无法写入开机启动项，请检查配置文件夹中 autostart 文件夹的权限。</source>
        <translation>The login entry could not be written. Check the permissions of the autostart folder in your configuration folder.</translation>
    </message>
    <message>
        <source>无法删除开机启动项，请检查配置文件夹中 autostart 文件夹的权限。</source>
        <translation>The login entry could not be removed. Check the permissions of the autostart folder in your configuration folder.</translation>
    </message>
    <message>
        <source>会话：X11</source>
        <translation>Session: X11</translation>
    </message>
    <message>
        <source>其他桌面</source>
        <translation>other desktop</translation>
    </message>
    <message>
        <source>会话：Wayland（%1），窗口经由 Xwayland</source>
        <translation>Session: Wayland (%1), windows through Xwayland</translation>
    </message>
    <message>
        <source>会话：Wayland（%1），没有 Xwayland，使用原生窗口</source>
        <translation>Session: Wayland (%1), no Xwayland: native windows</translation>
    </message>
    <message>
        <source>按键与点击：%1；屏幕画面：%2</source>
        <translation>Keys and clicks: %1; screen pictures: %2</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>© 2026 Tavrio 开发者。自由软件，依据 GNU 通用公共许可证第 3 版或更高版本发布，不提供任何担保。</source>
        <translation>© 2026 the Tavrio developers. Free software under the GNU General Public License, version 3 or later, with no warranty.</translation>
    </message>
    <message>
        <source>Tavrio 独占读取接收器：笔的组合键不会传给任何程序，接收器的其他按键和指针照常使用。</source>
        <translation>Tavrio reads the receiver exclusively: no program gets the pen's chords, and the receiver's other keys and pointer work as usual.</translation>
    </message>
    <message>
        <source>下次启动 Tavrio 时生效。</source>
        <translation>Takes effect when Tavrio next starts.</translation>
    </message>
    <message>
        <source>只收听：笔的组合键也会传给前台的程序。</source>
        <translation>Listening only: the pen's chords also reach the program in front.</translation>
    </message>
    <message>
        <source>笔的组合键也会传给前台的程序：此会话无权读取接收器或打开 /dev/uinput。请安装 tavrio 软件包（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules 和 70-tavrio-uinput.rules），然后重新启动 Tavrio。</source>
        <translation>The pen's chords also reach the program in front: this session may not read the receiver or open /dev/uinput. Install the tavrio package (or the udev rules 70-tavrio-receiver.rules and 70-tavrio-uinput.rules with cmake --install), then restart Tavrio.</translation>
    </message>
    <message>
        <source>笔的组合键也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发。重新启动 Tavrio 后会再次保留组合键。</source>
        <translation>The pen's chords also reach the program in front: the receiver's events can no longer be handed on through /dev/uinput. Restart Tavrio to keep them to the pen again.</translation>
    </message>
    <message>
        <source>笔的组合键也会传给前台的程序：另一个程序独占了接收器。</source>
        <translation>The pen's chords also reach the program in front: another program reads the receiver exclusively.</translation>
    </message>
    <message>
        <source>笔的组合键：只归笔所用（独占读取接收器，其余转发）</source>
        <translation>The pen's chords: kept to the pen (the receiver read exclusively, the rest handed on)</translation>
    </message>
    <message>
        <source>笔的组合键：也会传给前台的程序（只收听）</source>
        <translation>The pen's chords: also reach the program in front (listening only)</translation>
    </message>
    <message>
        <source>笔的组合键只归笔所用</source>
        <translation>Keep the pen's chords to the pen</translation>
    </message>
</context>
<context>
    <name>SportLightSetWindow</name>
    <message>
        <source>透明度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>遮暗所有显示器</source>
        <translation>Dim all monitors</translation>
    </message>
</context>
<context>
    <name>blackBoardform</name>
    <message>
        <source>黑板</source>
        <translation>Black Board</translation>
    </message>
</context>
<context>
    <name>promptwindow2</name>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
</context>
</TS>
