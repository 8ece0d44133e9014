<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>BackButton</name>
    <message>
        <source>返回</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>CCaptureStatus</name>
    <message>
        <source>无法接收笔的按键：另一个副本正在运行。</source>
        <translation>无法接收笔的按键：另一个副本正在运行。</translation>
    </message>
    <message>
        <source>无法接收笔的按键：此 X 服务器无法报告全局输入。</source>
        <translation>无法接收笔的按键：此 X 服务器无法报告全局输入。</translation>
    </message>
    <message>
        <source>无法接收笔的按键：无法监视输入设备（udev 不可用）。</source>
        <translation>无法接收笔的按键：无法监视输入设备（udev 不可用）。</translation>
    </message>
    <message>
        <source>无法接收笔的按键：接收器已插入，但此会话无权读取它。请安装 tavrio 软件包（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules），然后重新插入接收器。</source>
        <translation>无法接收笔的按键：接收器已插入，但此会话无权读取它。请安装 tavrio 软件包（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules），然后重新插入接收器。</translation>
    </message>
</context>
<context>
    <name>CChordsNotice</name>
    <message>
        <source>笔的组合键现在也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发，因此 Tavrio 已放开接收器，只在一旁收听。重新启动 Tavrio 后组合键会再次只归笔所用。</source>
        <translation>笔的组合键现在也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发，因此 Tavrio 已放开接收器，只在一旁收听。重新启动 Tavrio 后组合键会再次只归笔所用。</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CCommandLine</name>
    <message>
        <source>用法：tavrio [选项]</source>
        <translation>用法：tavrio [选项]</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>不带选项时与 --show 相同。</source>
        <translation>不带选项时与 --show 相同。</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>显示此帮助并退出</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>显示版本并退出</translation>
    </message>
    <message>
        <source>显示正在运行的副本的设置窗口，没有时启动程序</source>
        <translation>显示正在运行的副本的设置窗口，没有时启动程序</translation>
    </message>
    <message>
        <source>让正在运行的副本正常退出</source>
        <translation>让正在运行的副本正常退出</translation>
    </message>
    <message>
        <source>tavrio: 未知选项“%1”</source>
        <translation>tavrio: 未知选项“%1”</translation>
    </message>
    <message>
        <source>tavrio: 选项“%1”不接受值</source>
        <translation>tavrio: 选项“%1”不接受值</translation>
    </message>
    <message>
        <source>tavrio: 多余的参数“%1”</source>
        <translation>tavrio: 多余的参数“%1”</translation>
    </message>
    <message>
        <source>tavrio: --quit 与 --show 不能同时使用</source>
        <translation>tavrio: --quit 与 --show 不能同时使用</translation>
    </message>
    <message>
        <source>tavrio: 没有正在运行的副本</source>
        <translation>tavrio: 没有正在运行的副本</translation>
    </message>
    <message>
        <source>tavrio: 正在运行的副本没有在 %1 秒内退出</source>
        <translation>tavrio: 正在运行的副本没有在 %1 秒内退出</translation>
    </message>
    <message>
        <source>tavrio: 正在运行的副本没有在 %1 秒内回应，可能已暂停或卡住</source>
        <translation>tavrio: 正在运行的副本没有在 %1 秒内回应，可能已暂停或卡住</translation>
    </message>
    <message>
        <source>tavrio: 程序的套接字拒绝了退出请求</source>
        <translation>tavrio: 程序的套接字拒绝了退出请求</translation>
    </message>
    <message>
        <source>把 Tavrio 演示笔的按键变成演示操作，在后台运行。</source>
        <translation>把 Tavrio 演示笔的按键变成演示操作，在后台运行。</translation>
    </message>
    <message>
        <source>tavrio: 无法打开 X 显示“%1”；DISPLAY 必须指向正在运行的 X 服务器</source>
        <translation>tavrio: 无法打开 X 显示“%1”；DISPLAY 必须指向正在运行的 X 服务器</translation>
    </message>
    <message>
        <source>tavrio: X 显示“%1”没有应答；DISPLAY 必须指向正在运行的 X 服务器</source>
        <translation>tavrio: X 显示“%1”没有应答；DISPLAY 必须指向正在运行的 X 服务器</translation>
    </message>
    <message>
        <source>tavrio: 无法连接 Wayland 显示“%1”；WAYLAND_DISPLAY 必须指向正在运行的合成器</source>
        <translation>tavrio: 无法连接 Wayland 显示“%1”；WAYLAND_DISPLAY 必须指向正在运行的合成器</translation>
    </message>
    <message>
        <source>X 服务器已经消失；程序结束</source>
        <translation>X 服务器已经消失；程序结束</translation>
    </message>
    <message>
        <source>单实例套接字 %1 属于另一个用户；不使用</source>
        <translation>单实例套接字 %1 属于另一个用户；不使用</translation>
    </message>
    <message>
        <source>没有私有的运行时文件夹：再次启动时无法找到这个副本</source>
        <translation>没有私有的运行时文件夹：再次启动时无法找到这个副本</translation>
    </message>
    <message>
        <source>没有私有的运行时文件夹，而这里已有一个副本在运行：这次启动无法找到它，就此结束。XDG_RUNTIME_DIR 应指向只有本用户能打开的本用户文件夹（权限 0700）。</source>
        <translation>没有私有的运行时文件夹，而这里已有一个副本在运行：这次启动无法找到它，就此结束。XDG_RUNTIME_DIR 应指向只有本用户能打开的本用户文件夹（权限 0700）。</translation>
    </message>
    <message>
        <source>另一个副本正在启动；这个副本结束</source>
        <translation>另一个副本正在启动；这个副本结束</translation>
    </message>
    <message>
        <source>单实例套接字无法重新监听</source>
        <translation>单实例套接字无法重新监听</translation>
    </message>
    <message>
        <source>无法注册再次启动的处理程序</source>
        <translation>无法注册再次启动的处理程序</translation>
    </message>
    <message>
        <source>全局输入捕获已关闭：%1</source>
        <translation>全局输入捕获已关闭：%1</translation>
    </message>
    <message>
        <source>XDG_RUNTIME_DIR %1 不是本用户的私有文件夹；不使用</source>
        <translation>XDG_RUNTIME_DIR %1 不是本用户的私有文件夹；不使用</translation>
    </message>
    <message>
        <source>不监视 USB 接收器是否插入：udev 不可用</source>
        <translation>不监视 USB 接收器是否插入：udev 不可用</translation>
    </message>
    <message>
        <source>XDG_RUNTIME_DIR %1 是相对路径；不使用</source>
        <translation>XDG_RUNTIME_DIR %1 是相对路径；不使用</translation>
    </message>
</context>
<context>
    <name>CInputNotice</name>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>此会话中的点击和幻灯片按键只能到达 Xwayland 下的程序</source>
        <translation>此会话中的点击和幻灯片按键只能到达 Xwayland 下的程序</translation>
    </message>
    <message>
        <source>此会话中无法发送点击和幻灯片按键</source>
        <translation>此会话中无法发送点击和幻灯片按键</translation>
    </message>
    <message>
        <source>：无法打开 /dev/uinput，桌面也未提供虚拟输入。请安装 uinput 规则，然后重新登录。</source>
        <translation>：无法打开 /dev/uinput，桌面也未提供虚拟输入。请安装 uinput 规则，然后重新登录。</translation>
    </message>
    <message>
        <source>激光点、聚光灯、放大镜和批注仍可使用。</source>
        <translation>激光点、聚光灯、放大镜和批注仍可使用。</translation>
    </message>
    <message>
        <source>Tavrio 以原生 Wayland 窗口运行（QT_QPA_PLATFORM=wayland）：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，因此不会打开。请去掉 QT_QPA_PLATFORM。</source>
        <translation>Tavrio 以原生 Wayland 窗口运行（QT_QPA_PLATFORM=wayland）：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，因此不会打开。请去掉 QT_QPA_PLATFORM。</translation>
    </message>
    <message>
        <source>此会话没有运行 Xwayland：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，因此不会打开。</source>
        <translation>此会话没有运行 Xwayland：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，因此不会打开。</translation>
    </message>
</context>
<context>
    <name>CSessionFacts</name>
    <message>
        <source>听到笔的按键</source>
        <translation>听到笔的按键</translation>
    </message>
    <message>
        <source>发出点击和翻页键</source>
        <translation>发出点击和翻页键</translation>
    </message>
    <message>
        <source>截取屏幕画面</source>
        <translation>截取屏幕画面</translation>
    </message>
    <message>
        <source>由 X 服务器的 RECORD 扩展提供</source>
        <translation>由 X 服务器的 RECORD 扩展提供</translation>
    </message>
    <message>
        <source>X 服务器缺少 RECORD 扩展：请在 X 服务器的配置中启用它</source>
        <translation>X 服务器缺少 RECORD 扩展：请在 X 服务器的配置中启用它</translation>
    </message>
    <message>
        <source>另一个 Tavrio 已在接收按键：请先退出它</source>
        <translation>另一个 Tavrio 已在接收按键：请先退出它</translation>
    </message>
    <message>
        <source>由 X 服务器的 XTEST 扩展提供</source>
        <translation>由 X 服务器的 XTEST 扩展提供</translation>
    </message>
    <message>
        <source>X 服务器缺少 XTEST 扩展：请在 X 服务器的配置中启用它</source>
        <translation>X 服务器缺少 XTEST 扩展：请在 X 服务器的配置中启用它</translation>
    </message>
    <message>
        <source>由 X 服务器直接提供</source>
        <translation>由 X 服务器直接提供</translation>
    </message>
    <message>
        <source>接收器已插入，但此会话无权读取：请安装 tavrio 软件包的 udev 规则，然后重新插入接收器</source>
        <translation>接收器已插入，但此会话无权读取：请安装 tavrio 软件包的 udev 规则，然后重新插入接收器</translation>
    </message>
    <message>
        <source>无法监视输入设备：udev 不可用</source>
        <translation>无法监视输入设备：udev 不可用</translation>
    </message>
    <message>
        <source>由虚拟输入设备提供（/dev/uinput），可到达所有程序</source>
        <translation>由虚拟输入设备提供（/dev/uinput），可到达所有程序</translation>
    </message>
    <message>
        <source>由合成器的虚拟键盘和指针提供（wlroots）</source>
        <translation>由合成器的虚拟键盘和指针提供（wlroots）</translation>
    </message>
    <message>
        <source>由 KWin 的模拟输入提供</source>
        <translation>由 KWin 的模拟输入提供</translation>
    </message>
    <message>
        <source>由合成器的屏幕复制提供（wlr-screencopy）</source>
        <translation>由合成器的屏幕复制提供（wlr-screencopy）</translation>
    </message>
    <message>
        <source>无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录；工具仍可使用</source>
        <translation>无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录；工具仍可使用</translation>
    </message>
    <message>
        <source>由 KWin 的截屏接口提供，不允许时经由桌面门户</source>
        <translation>由 KWin 的截屏接口提供，不允许时经由桌面门户</translation>
    </message>
    <message>
        <source>由桌面门户提供：第一次询问时请选择“允许”</source>
        <translation>由桌面门户提供：第一次询问时请选择“允许”</translation>
    </message>
    <message>
        <source>在 Wayland 会话中 RECORD 只听到 X 程序的按键：请去掉 TAVRIO_LISTENER=xrecord</source>
        <translation>在 Wayland 会话中 RECORD 只听到 X 程序的按键：请去掉 TAVRIO_LISTENER=xrecord</translation>
    </message>
    <message>
        <source>Xwayland 给出的画面是黑的：需要合成器的截屏接口</source>
        <translation>Xwayland 给出的画面是黑的：需要合成器的截屏接口</translation>
    </message>
    <message>
        <source>由 Tavrio 的 GNOME Shell 扩展提供</source>
        <translation>由 Tavrio 的 GNOME Shell 扩展提供</translation>
    </message>
    <message>
        <source>由接收器自己的输入设备提供</source>
        <translation>由接收器自己的输入设备提供</translation>
    </message>
    <message>
        <source>组合键只归笔所用</source>
        <translation>组合键只归笔所用</translation>
    </message>
    <message>
        <source>独占读取接收器：组合键不传给任何程序，其余按键和指针照常转发</source>
        <translation>独占读取接收器：组合键不传给任何程序，其余按键和指针照常转发</translation>
    </message>
    <message>
        <source>按设置只收听：组合键也会传给前台的程序</source>
        <translation>按设置只收听：组合键也会传给前台的程序</translation>
    </message>
    <message>
        <source>组合键也会传给前台的程序：请安装 tavrio 软件包的 udev 规则，然后重新启动</source>
        <translation>组合键也会传给前台的程序：请安装 tavrio 软件包的 udev 规则，然后重新启动</translation>
    </message>
    <message>
        <source>转发设备无法写入：组合键也会传给前台的程序，请重新启动 Tavrio</source>
        <translation>转发设备无法写入：组合键也会传给前台的程序，请重新启动 Tavrio</translation>
    </message>
    <message>
        <source>另一个程序独占了接收器：组合键也会传给前台的程序</source>
        <translation>另一个程序独占了接收器：组合键也会传给前台的程序</translation>
    </message>
    <message>
        <source>GNOME Shell 扩展</source>
        <translation>GNOME Shell 扩展</translation>
    </message>
    <message>
        <source>已启用：前台窗口、指针和截图都由它提供，无需询问</source>
        <translation>已启用：前台窗口、指针和截图都由它提供，无需询问</translation>
    </message>
    <message>
        <source>已启用，但它只回应已安装的 Tavrio：请启动已安装的那一个</source>
        <translation>已启用，但它只回应已安装的 Tavrio：请启动已安装的那一个</translation>
    </message>
    <message>
        <source>已安装但未启用：点击“启用”，或在“扩展”应用中打开它</source>
        <translation>已安装但未启用：点击“启用”，或在“扩展”应用中打开它</translation>
    </message>
    <message>
        <source>GNOME Shell 尚未载入它：安装后第一次需要注销并重新登录</source>
        <translation>GNOME Shell 尚未载入它：安装后第一次需要注销并重新登录</translation>
    </message>
    <message>
        <source>无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录</source>
        <translation>无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录</translation>
    </message>
    <message>
        <source>在放映之上显示工具</source>
        <translation>在放映之上显示工具</translation>
    </message>
    <message>
        <source>需要 Xwayland：原生 Wayland 窗口无法停留在放映之上，工具和画板不会打开</source>
        <translation>需要 Xwayland：原生 Wayland 窗口无法停留在放映之上，工具和画板不会打开</translation>
    </message>
</context>
<context>
    <name>CTrayIcon</name>
    <message>
        <source>显示设置</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>CaptureNotice</name>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CloseButton</name>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>如何连接</source>
        <translation>如何连接</translation>
    </message>
    <message>
        <source>2、将智能笔底座贴膜撕开，粘贴于液晶左侧边框合适的位置。</source>
        <translation>2、将智能笔底座贴膜撕开，粘贴于液晶左侧边框合适的位置。</translation>
    </message>
    <message>
        <source>3、单击Tavrio按键即可使用。</source>
        <translation>3、单击Tavrio按键即可使用。</translation>
    </message>
    <message>
        <source>如何配对</source>
        <translation>如何配对</translation>
    </message>
    <message>
        <source>2、将USB线与智能笔底座连接。</source>
        <translation>2、将USB线与智能笔底座连接。</translation>
    </message>
    <message>
        <source>3、同时按住 Tavrio 的 Key1 和 Key3，然后将USB线插入电脑的 USB 接口</source>
        <translation>3、同时按住 Tavrio 的 Key1 和 Key3，然后将USB线插入电脑的 USB 接口</translation>
    </message>
    <message>
        <source>4、屏幕显示鼠标快速上下移动。松开按键，再同时按住 Tavrio 的 Key1 和 Key4，屏幕显示鼠标画圈，即为配对成功。</source>
        <translation>4、屏幕显示鼠标快速上下移动。松开按键，再同时按住 Tavrio 的 Key1 和 Key4，屏幕显示鼠标画圈，即为配对成功。</translation>
    </message>
    <message>
        <source>*智能笔与接收器出厂默认已配对</source>
        <translation>*智能笔与接收器出厂默认已配对</translation>
    </message>
    <message>
        <source>如何换笔头</source>
        <translation>如何换笔头</translation>
    </message>
    <message>
        <source>用手指捏住笔头，逆时针旋转以旋出旧笔头，再用新笔头替换。</source>
        <translation>用手指捏住笔头，逆时针旋转以旋出旧笔头，再用新笔头替换。</translation>
    </message>
    <message>
        <source>1、将USB线与智能笔底座连接后，将USB线插入电脑的任意一个USB接口；</source>
        <translation>1、将USB线与智能笔底座连接后，将USB线插入电脑的任意一个USB接口；</translation>
    </message>
    <message>
        <source>1、准备任意一台带USB接口的电脑，操作系统不限。</source>
        <translation>1、准备任意一台带USB接口的电脑，操作系统不限。</translation>
    </message>
    <message>
        <source>4、笔可在 X11 会话和带 Xwayland 的 Wayland 会话中使用；Wayland 会话需要软件包安装的 udev 规则。</source>
        <translation>4、笔可在 X11 会话和带 Xwayland 的 Wayland 会话中使用；Wayland 会话需要软件包安装的 udev 规则。</translation>
    </message>
</context>
<context>
    <name>Key1Window</name>
    <message>
        <source>单击</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>切换颜色</source>
        <translation>切换颜色</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>切换到橡皮擦</source>
        <translation>切换到橡皮擦</translation>
    </message>
</context>
<context>
    <name>Key2Window</name>
    <message>
        <source>鼠标</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <source>激光点</source>
        <translation>激光点</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>聚光灯</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>放大镜</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>单击</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>鼠标左键</source>
        <translation>鼠标左键</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>移动指示</source>
        <translation>移动指示</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>双击</translation>
    </message>
    <message>
        <source>模式切换</source>
        <translation>模式切换</translation>
    </message>
    <message>
        <source>激光点设置</source>
        <translation>激光点设置</translation>
    </message>
    <message>
        <source>聚光灯设置</source>
        <translation>聚光灯设置</translation>
    </message>
    <message>
        <source>放大镜设置</source>
        <translation>放大镜设置</translation>
    </message>
    <message>
        <source>无操作</source>
        <translation>无操作</translation>
    </message>
</context>
<context>
    <name>Key3Window</name>
    <message>
        <source>单击</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>返回桌面</source>
        <translation>返回桌面</translation>
    </message>
    <message>
        <source>无操作</source>
        <translation>无操作</translation>
    </message>
</context>
<context>
    <name>Key4Window</name>
    <message>
        <source>单击</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>PPT演示</source>
        <translation>PPT演示</translation>
    </message>
    <message>
        <source>无操作</source>
        <translation>无操作</translation>
    </message>
</context>
<context>
    <name>Key5Window</name>
    <message>
        <source>Select a File</source>
        <translation>请选择</translation>
    </message>
    <message>
        <source>单击</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>截屏</source>
        <translation>截屏</translation>
    </message>
    <message>
        <source>超链接</source>
        <translation>超链接</translation>
    </message>
    <message>
        <source>单击C键可快速打开程序/文件</source>
        <translation>单击Q键可快速打开程序/文件</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>批注</source>
        <translation>批注</translation>
    </message>
    <message>
        <source>黑板</source>
        <translation>黑板</translation>
    </message>
    <message>
        <source>找不到这个程序或文件</source>
        <translation>找不到这个程序或文件</translation>
    </message>
    <message>
        <source>截取所有显示器</source>
        <translation>截取所有显示器</translation>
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
        <translation>按键检测</translation>
    </message>
    <message>
        <source>（请点击智能笔按钮）</source>
        <translation>（请点击智能笔按钮）</translation>
    </message>
</context>
<context>
    <name>LightpenSetWindow</name>
    <message>
        <source>颜色</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>MagnifierSetWindow</name>
    <message>
        <source>颜色</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>单击</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>长按</source>
        <translation>长按</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>双击</translation>
    </message>
    <message>
        <source>(连接中)</source>
        <translation>(连接中)</translation>
    </message>
    <message>
        <source>(未连接)</source>
        <translation>(未连接)</translation>
    </message>
    <message>
        <source>截屏已保存</source>
        <translation>截屏已保存</translation>
    </message>
    <message>
        <source>Tavrio Setting</source>
        <translation>Tavrio Setting</translation>
    </message>
    <message>
        <source>按键检测</source>
        <translation>按键检测</translation>
    </message>
    <message>
        <source>Key 1</source>
        <translation>Key 1</translation>
    </message>
    <message>
        <source>单击:切换画笔颜色</source>
        <translation>单击:切换画笔颜色</translation>
    </message>
    <message>
        <source>长按:橡皮擦</source>
        <translation>长按:橡皮擦</translation>
    </message>
    <message>
        <source>Key 2</source>
        <translation>Key 2</translation>
    </message>
    <message>
        <source>单击:鼠标左键</source>
        <translation>单击:鼠标左键</translation>
    </message>
    <message>
        <source>长按:移动指示</source>
        <translation>长按:移动指示</translation>
    </message>
    <message>
        <source>双击:模式切换</source>
        <translation>双击:模式切换</translation>
    </message>
    <message>
        <source>双击:无操作</source>
        <translation>双击:无操作</translation>
    </message>
    <message>
        <source>Key 3</source>
        <translation>Key 3</translation>
    </message>
    <message>
        <source>单击:下一页</source>
        <translation>单击:下一页</translation>
    </message>
    <message>
        <source>长按:返回桌面</source>
        <translation>长按:返回桌面</translation>
    </message>
    <message>
        <source>长按:无操作</source>
        <translation>长按:无操作</translation>
    </message>
    <message>
        <source>Key 4</source>
        <translation>Key 4</translation>
    </message>
    <message>
        <source>单击:上一页</source>
        <translation>单击:上一页</translation>
    </message>
    <message>
        <source>长按:PPT演示</source>
        <translation>长按:PPT演示</translation>
    </message>
    <message>
        <source>Q Button</source>
        <translation>Q Button</translation>
    </message>
    <message>
        <source>单击:截图</source>
        <translation>单击:截图</translation>
    </message>
    <message>
        <source>单击:超链接</source>
        <translation>单击:超链接</translation>
    </message>
    <message>
        <source>长按:批注</source>
        <translation>长按:批注</translation>
    </message>
    <message>
        <source>长按:黑板</source>
        <translation>长按:黑板</translation>
    </message>
    <message>
        <source>鼠标</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <source>激光点</source>
        <translation>激光点</translation>
    </message>
    <message>
        <source>聚光灯</source>
        <translation>聚光灯</translation>
    </message>
    <message>
        <source>放大镜</source>
        <translation>放大镜</translation>
    </message>
    <message>
        <source>Tavrio</source>
        <translation>Tavrio</translation>
    </message>
    <message>
        <source>(此版本无法识别接收器)</source>
        <translation>(此版本无法识别接收器)</translation>
    </message>
    <message>
        <source>未能截取屏幕画面</source>
        <translation>未能截取屏幕画面</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>PizhuForm</name>
    <message>
        <source>批注模式</source>
        <translation>批注模式</translation>
    </message>
</context>
<context>
    <name>PrivacyWindow</name>
    <message>
        <source>下次不再提示</source>
        <translation>下次不再提示</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>笔需要本会话提供以下功能</source>
        <translation>笔需要本会话提供以下功能</translation>
    </message>
    <message>
        <source>一切就绪：笔可以在本会话中使用。</source>
        <translation>一切就绪：笔可以在本会话中使用。</translation>
    </message>
    <message>
        <source>补上缺少的部分后，请重新启动 Tavrio。</source>
        <translation>补上缺少的部分后，请重新启动 Tavrio。</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>启用</translation>
    </message>
</context>
<context>
    <name>PrivacyprivilegesWindow</name>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>下次不再显示</source>
        <translation>下次不再显示</translation>
    </message>
</context>
<context>
    <name>PromptWindow</name>
    <message>
        <source>Tavrio Setting</source>
        <translation>Tavrio Setting</translation>
    </message>
</context>
<context>
    <name>ScreenshotNotice</name>
    <message>
        <source>截图</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>截图未保存</source>
        <translation>截图未保存</translation>
    </message>
    <message>
        <source>截图已保存</source>
        <translation>截图已保存</translation>
    </message>
</context>
<context>
    <name>SetWindow</name>
    <message>
        <source>设置</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>通用设置</source>
        <translation>通用设置</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>语言</translation>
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
        <translation>开机自启动</translation>
    </message>
    <message>
        <source>Tavrio</source>
        <translation>Tavrio</translation>
    </message>
    <message>
        <source>当前版本:</source>
        <translation>当前版本:</translation>
    </message>
    <message>
        <source>进入官网</source>
        <translation>进入官网</translation>
    </message>
    <message>
        <source>退出 Tavrio</source>
        <translation>退出 Tavrio</translation>
    </message>
    <message>
        <source>此程序所在文件夹的名称含有启动项无法记录的字符（如制表符或换行符），因此无法开机自启动。</source>
        <translation>此程序所在文件夹的名称含有启动项无法记录的字符（如制表符或换行符），因此无法开机自启动。</translation>
    </message>
    <message>
        <source>无法写入开机启动项，请检查配置文件夹中 autostart 文件夹的权限。</source>
        <translation>无法写入开机启动项，请检查配置文件夹中 autostart 文件夹的权限。</translation>
    </message>
    <message>
        <source>无法删除开机启动项，请检查配置文件夹中 autostart 文件夹的权限。</source>
        <translation>无法删除开机启动项，请检查配置文件夹中 autostart 文件夹的权限。</translation>
    </message>
    <message>
        <source>会话：X11</source>
        <translation>会话：X11</translation>
    </message>
    <message>
        <source>其他桌面</source>
        <translation>其他桌面</translation>
    </message>
    <message>
        <source>会话：Wayland（%1），窗口经由 Xwayland</source>
        <translation>会话：Wayland（%1），窗口经由 Xwayland</translation>
    </message>
    <message>
        <source>会话：Wayland（%1），没有 Xwayland，使用原生窗口</source>
        <translation>会话：Wayland（%1），没有 Xwayland，使用原生窗口</translation>
    </message>
    <message>
        <source>按键与点击：%1；屏幕画面：%2</source>
        <translation>按键与点击：%1；屏幕画面：%2</translation>
    </message>
    <message>
        <source>无</source>
        <translation>无</translation>
    </message>
    <message>
        <source>© 2026 Tavrio 开发者。自由软件，依据 GNU 通用公共许可证第 3 版或更高版本发布，不提供任何担保。</source>
        <translation>© 2026 Tavrio 开发者。自由软件，依据 GNU 通用公共许可证第 3 版或更高版本发布，不提供任何担保。</translation>
    </message>
    <message>
        <source>Tavrio 独占读取接收器：笔的组合键不会传给任何程序，接收器的其他按键和指针照常使用。</source>
        <translation>Tavrio 独占读取接收器：笔的组合键不会传给任何程序，接收器的其他按键和指针照常使用。</translation>
    </message>
    <message>
        <source>下次启动 Tavrio 时生效。</source>
        <translation>下次启动 Tavrio 时生效。</translation>
    </message>
    <message>
        <source>只收听：笔的组合键也会传给前台的程序。</source>
        <translation>只收听：笔的组合键也会传给前台的程序。</translation>
    </message>
    <message>
        <source>笔的组合键也会传给前台的程序：此会话无权读取接收器或打开 /dev/uinput。请安装 tavrio 软件包（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules 和 70-tavrio-uinput.rules），然后重新启动 Tavrio。</source>
        <translation>笔的组合键也会传给前台的程序：此会话无权读取接收器或打开 /dev/uinput。请安装 tavrio 软件包（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules 和 70-tavrio-uinput.rules），然后重新启动 Tavrio。</translation>
    </message>
    <message>
        <source>笔的组合键也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发。重新启动 Tavrio 后会再次保留组合键。</source>
        <translation>笔的组合键也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发。重新启动 Tavrio 后会再次保留组合键。</translation>
    </message>
    <message>
        <source>笔的组合键也会传给前台的程序：另一个程序独占了接收器。</source>
        <translation>笔的组合键也会传给前台的程序：另一个程序独占了接收器。</translation>
    </message>
    <message>
        <source>笔的组合键：只归笔所用（独占读取接收器，其余转发）</source>
        <translation>笔的组合键：只归笔所用（独占读取接收器，其余转发）</translation>
    </message>
    <message>
        <source>笔的组合键：也会传给前台的程序（只收听）</source>
        <translation>笔的组合键：也会传给前台的程序（只收听）</translation>
    </message>
    <message>
        <source>笔的组合键只归笔所用</source>
        <translation>笔的组合键只归笔所用</translation>
    </message>
</context>
<context>
    <name>SportLightSetWindow</name>
    <message>
        <source>透明度</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>遮暗所有显示器</source>
        <translation>遮暗所有显示器</translation>
    </message>
</context>
<context>
    <name>blackBoardform</name>
    <message>
        <source>黑板</source>
        <translation>黑板</translation>
    </message>
</context>
<context>
    <name>promptwindow2</name>
    <message>
        <source>颜色</source>
        <translation>颜色</translation>
    </message>
</context>
</TS>
