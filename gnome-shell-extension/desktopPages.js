// ZINTELLO's desktop program shows its page on each monitor in an X11 window
// of the desktop type (on a Wayland session through Xwayland), and names the
// role of these windows. Mutter already keeps desktop-type windows below every
// other window, above the shell's own background, and out of the window
// switcher and the overview. What it cannot do is let clicks pass: mutter 43
// resets the input region of an Xwayland window's actor to the whole surface at
// each commit, so the window's X input shape is lost as soon as the page paints.
// A surface actor that is not reactive is never picked, and the click goes to
// what lies beneath it: the shell's background with its menu.
const desktopPageRole = '@ZINTELLO_DESKTOP_WINDOW_ROLE@';

// Clutter 14 (GNOME 46) renamed the signal of a new child.
const childAddedSignal = GObject.signal_lookup('child-added', Clutter.Actor) ? 'child-added' : 'actor-added';

function isDesktopPage(window) {
    return window.get_window_type() === Meta.WindowType.DESKTOP &&
        window.get_role() === desktopPageRole;
}

function setChildrenReactive(actor, reactive) {
    for (const child of actor.get_children())
        child.reactive = reactive;
}

class DesktopPages {
    enable() {
        this._pages = new Map();
        this._windowCreated = global.display.connect('window-created',
            (display, window) => this._adopt(window));
        for (const actor of global.get_window_actors())
            this._adopt(actor.meta_window);
    }

    disable() {
        global.display.disconnect(this._windowCreated);
        for (const [actor, childAdded] of this._pages) {
            actor.disconnect(childAdded);
            setChildrenReactive(actor, true);
        }
        this._pages = null;
    }

    _adopt(window) {
        if (!isDesktopPage(window))
            return;
        const actor = window.get_compositor_private();
        if (!actor || this._pages.has(actor))
            return;
        // Xwayland's surface, the one child that takes clicks, may come later
        // than the window, and again after the window was shown anew.
        setChildrenReactive(actor, false);
        const childAdded = actor.connect(childAddedSignal, (parent, child) => {
            child.reactive = false;
        });
        actor.connect('destroy', () => this._pages?.delete(actor));
        this._pages.set(actor, childAdded);
    }
}
