#!/usr/bin/python3
"""A real toolkit's text view showing a text file, for the scrolling capture tests.

    text-view.py tk|gtk FILE COLUMNS ROWS X Y

Tk: a Text widget with a Scrollbar beside it; GTK 3: a TextView in a ScrolledWindow. Both in DejaVu Sans Mono,
without wrapping, read-only and without a text cursor, scrolled by the toolkit's own wheel handling. Once the text is
drawn the program prints "shown X Y WIDTH HEIGHT LINE_HEIGHT SCROLLBAR_RIGHT" (the text area on the root window, the
height of one line, and the root x just right of the scrollbar) and then reads commands on its standard input:
"load FILE" shows another file from its first line and prints "shown ..." again.
"""
import sys


def tk_view(path, columns, rows, x, y):
    import tkinter

    root = tkinter.Tk()
    root.geometry("+%d+%d" % (x, y))
    text = tkinter.Text(root, width=columns, height=rows, wrap="none", font=("DejaVu Sans Mono", -12),
                        borderwidth=0, highlightthickness=0, padx=0, pady=0, insertwidth=0)
    bar = tkinter.Scrollbar(root, command=text.yview)
    text.configure(yscrollcommand=bar.set)
    text.pack(side="left")
    bar.pack(side="right", fill="y")

    def load(file):
        text.configure(state="normal")
        text.delete("1.0", "end")
        with open(file, encoding="utf-8") as f:
            text.insert("1.0", f.read())
        text.configure(state="disabled")
        text.yview_moveto(0)
        root.after(200, report)

    def report():
        root.update_idletasks()
        line = text.dlineinfo("1.0")
        height = line[3] if line else 0
        print("shown %d %d %d %d %d %d" % (text.winfo_rootx(), text.winfo_rooty(), text.winfo_width(),
                                           text.winfo_height(), height, bar.winfo_rootx() + bar.winfo_width()),
              flush=True)

    def command(*_):
        words = sys.stdin.readline().split(" ", 1)
        if not words or not words[0]:
            root.destroy()
        elif words[0] == "load":
            load(words[1].strip())

    root.tk.createfilehandler(sys.stdin, tkinter.READABLE, command)
    root.after(300, lambda: load(path))
    root.mainloop()


def gtk_view(path, columns, rows, x, y):
    import gi

    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk, Pango

    window = Gtk.Window(title="text view")
    window.move(x, y)
    scrolled = Gtk.ScrolledWindow()
    scrolled.set_policy(Gtk.PolicyType.NEVER, Gtk.PolicyType.AUTOMATIC)
    view = Gtk.TextView(editable=False, cursor_visible=False, wrap_mode=Gtk.WrapMode.NONE)
    font = Pango.FontDescription("DejaVu Sans Mono 9")
    view.override_font(font)
    layout = view.create_pango_layout("0")
    width, line_height = layout.get_pixel_size()
    scrolled.set_size_request(columns * width + 20, rows * line_height)
    scrolled.add(view)
    window.add(scrolled)

    def load(file):
        with open(file, encoding="utf-8") as f:
            view.get_buffer().set_text(f.read())
        scrolled.get_vadjustment().set_value(0)
        GLib.timeout_add(300, report)

    def report():
        text_window = view.get_window(Gtk.TextWindowType.TEXT)
        _, left, top = text_window.get_origin()
        start = view.get_buffer().get_start_iter()
        _, height = view.get_line_yrange(start)
        _, scrolled_left, _ = scrolled.get_window().get_origin()
        allocation = scrolled.get_allocation()
        print("shown %d %d %d %d %d %d" % (left, top, text_window.get_width(), text_window.get_height(), height,
                                           scrolled_left + allocation.x + allocation.width), flush=True)
        return False

    def command(source, _condition):
        words = source.readline().split(" ", 1)
        if not words or not words[0]:
            Gtk.main_quit()
            return False
        if words[0] == "load":
            load(words[1].strip())
        return True

    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
    GLib.timeout_add(300, lambda: load(path) and False)
    Gtk.main()


if __name__ == "__main__":
    toolkit, file, columns, rows, left, top = sys.argv[1:7]
    view = tk_view if toolkit == "tk" else gtk_view
    view(file, int(columns), int(rows), int(left), int(top))
