// The service our GNOME Shell extension offers the installed Tavrio binary, and nobody else: the
// window with the keyboard (its program's names, whether it shows full screen), activating a
// window, the pointer and its warp, a picture of the screen, and keys and buttons sent as a
// keyboard and a mouse of the shell's own. GNOME Shell gives other
// programs none of this; a caller is served only when /proc/PID/exe of the process behind its
// bus name is the binary the package installed.
//
// Shared by the extension's two forms (legacy modules up to GNOME 44, ES modules from 45): the
// names Gio, GLib, Clutter, Meta, Shell and Main are in scope where this text is put.

const TAVRIO_BUS_NAME = 'com.tavrio.Tavrio.Shell';
const TAVRIO_OBJECT_PATH = '/com/tavrio/Tavrio/Shell';
const TAVRIO_INTERFACE = `<node>
  <interface name="com.tavrio.Tavrio.Shell1">
    <method name="FocusedWindow">
      <arg type="t" direction="out" name="id"/>
      <arg type="as" direction="out" name="names"/>
      <arg type="b" direction="out" name="showing"/>
    </method>
    <method name="ActivateWindow">
      <arg type="t" direction="in" name="id"/>
    </method>
    <method name="Pointer">
      <arg type="i" direction="out" name="x"/>
      <arg type="i" direction="out" name="y"/>
    </method>
    <method name="WarpPointer">
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
    </method>
    <method name="Screenshot">
      <arg type="h" direction="in" name="png"/>
    </method>
    <method name="Input">
      <arg type="a(ub)" direction="in" name="events"/>
    </method>
  </interface>
</node>`;

class TavrioShellService {
    constructor(installedBinary) {
        this._binary = installedBinary;
        this._object = Gio.DBusExportedObject.wrapJSObject(TAVRIO_INTERFACE, this);
        this._object.export(Gio.DBus.session, TAVRIO_OBJECT_PATH);
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, TAVRIO_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._keyboard = null;
        this._mouse = null;
    }

    // Runs serve(invocation) only for the installed binary; every other caller is refused.
    _forOurs(invocation, serve) {
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID',
            new GLib.Variant('(s)', [invocation.get_sender()]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, null, (bus, result) => {
                let exe = null;
                try {
                    const [pid] = bus.call_finish(result).deepUnpack();
                    exe = GLib.file_read_link(`/proc/${pid}/exe`);
                } catch (e) {
                    exe = null;
                }
                if (exe !== this._binary) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        'only the installed Tavrio is served');
                    return;
                }
                try {
                    serve(invocation);
                } catch (e) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', `${e}`);
                }
            });
    }

    // The window's program also shows a window of its own over a whole monitor (a slide show in
    // a window apart from its editor).
    _programShows(window) {
        const pid = window.get_pid();
        const display = global.display;
        return display.list_all_windows().some(other => {
            if (other !== window && (pid <= 0 || other.get_pid() !== pid))
                return false;
            if (other.minimized)
                return false;
            if (other.is_fullscreen())
                return true;
            const area = other.get_frame_rect();
            for (let i = 0; i < display.get_n_monitors(); i++) {
                const monitor = display.get_monitor_geometry(i);
                if (area.x <= monitor.x && area.y <= monitor.y &&
                    area.x + area.width >= monitor.x + monitor.width &&
                    area.y + area.height >= monitor.y + monitor.height)
                    return true;
            }
            return false;
        });
    }

    FocusedWindowAsync(params, invocation) {
        this._forOurs(invocation, () => {
            const window = global.display.get_focus_window();
            if (!window) {
                invocation.return_value(new GLib.Variant('(tasb)', [0, [], false]));
                return;
            }
            const names = [window.get_wm_class_instance(), window.get_wm_class(),
                window.get_gtk_application_id(), window.get_sandboxed_app_id()]
                .filter(name => name);
            invocation.return_value(new GLib.Variant('(tasb)',
                [window.get_id(), names, this._programShows(window)]));
        });
    }

    ActivateWindowAsync([id], invocation) {
        this._forOurs(invocation, () => {
            const window = global.display.list_all_windows().find(w => w.get_id() === id);
            if (window)
                Main.activateWindow(window);
            invocation.return_value(null);
        });
    }

    PointerAsync(params, invocation) {
        this._forOurs(invocation, () => {
            const [x, y] = global.get_pointer();
            invocation.return_value(new GLib.Variant('(ii)', [x, y]));
        });
    }

    WarpPointerAsync([x, y], invocation) {
        this._forOurs(invocation, () => {
            Clutter.get_default_backend().get_default_seat().warp_pointer(x, y);
            invocation.return_value(null);
        });
    }

    // Linux key and button codes (KEY_*, BTN_* from 0x100), each pressed or released, in order.
    InputAsync([events], invocation) {
        this._forOurs(invocation, () => {
            const seat = Clutter.get_default_backend().get_default_seat();
            if (!this._keyboard) {
                this._keyboard = seat.create_virtual_device(
                    Clutter.InputDeviceType.KEYBOARD_DEVICE);
                this._mouse = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
            }
            for (const [code, down] of events) {
                const time = GLib.get_monotonic_time();
                if (code >= 0x100) {
                    this._mouse.notify_button(time, code,
                        down ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
                } else {
                    this._keyboard.notify_key(time, code,
                        down ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
                }
            }
            invocation.return_value(null);
        });
    }

    ScreenshotAsync([handle], invocation) {
        this._forOurs(invocation, () => {
            const fds = invocation.get_message().get_unix_fd_list();
            const stream = new Gio.UnixOutputStream({fd: fds.get(handle), close_fd: true});
            const screenshot = new Shell.Screenshot();
            // Closed before the answer: the caller takes the answer to mean that all has come.
            screenshot.screenshot(false, stream, (source, result) => {
                try {
                    source.screenshot_finish(result);
                    stream.close(null);
                    invocation.return_value(null);
                } catch (e) {
                    stream.close(null);
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', `${e}`);
                }
            });
        });
    }
}
