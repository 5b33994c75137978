// scrivo-webkit: Scrivo's second browser control, WebKitGTK, runs here in a
// process of its own, so that a fault or a hang of the engine leaves the main
// window working. Each view lives in an X11 window of its own, which the main
// window embeds; the two talk in lines over standard input and output
// (browser/WebKitProtocol.h). Keys come over the pipe too: the main window
// keeps the keyboard, so that its shortcuts work while a page has the focus.
// The helper ends when its standard input closes.

#include "browser/WebKitProtocol.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using qx::webkit::JoinLine;
using qx::webkit::SplitLine;

namespace {

struct TView
{
    int Id = 0;
    GtkWidget *Window = nullptr;
    WebKitWebView *Web = nullptr;
    std::map<std::uint64_t, WebKitPolicyDecision *> Pending; // before-navigate waiting for decide
    bool Failed = false;                                     // the navigation under way failed
    int CanBack = -1, CanForward = -1;
    bool Focused = false;
    std::string Title; // the title last told
    unsigned Loads = 0; // navigations started, to tell an old one's end from the next's
};

std::map<int, TView *> Views;
std::uint64_t NextSerial = 1;
int NextOwnView = -1; // views the helper makes for a page's new window count down
WebKitWebContext *Context = nullptr;

void Send(const std::vector<std::string> &fields)
{
    const std::string line = JoinLine(fields);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            std::exit(0); // the main window is gone
        done += static_cast<std::size_t>(written);
    }
}

void Send(const char *name, const TView &view, const std::vector<std::string> &rest = {})
{
    std::vector<std::string> fields = {name, std::to_string(view.Id)};
    fields.insert(fields.end(), rest.begin(), rest.end());
    Send(fields);
}

std::string Text(const char *text)
{
    return text ? std::string(text) : std::string();
}

std::string Uri(const TView &view)
{
    return Text(webkit_web_view_get_uri(view.Web));
}

void SendTitle(TView &view)
{
    const std::string title = Text(webkit_web_view_get_title(view.Web));
    if (title == view.Title)
        return;
    view.Title = title;
    Send("title", view, {title});
}

void SendCommandStates(TView &view)
{
    const int back = webkit_web_view_can_go_back(view.Web) ? 1 : 0;
    const int forward = webkit_web_view_can_go_forward(view.Web) ? 1 : 0;
    if (back == view.CanBack && forward == view.CanForward)
        return;
    view.CanBack = back;
    view.CanForward = forward;
    Send("commands", view, {std::to_string(back), std::to_string(forward)});
}

// ---------------------------------------------------------------- the engine's signals

gboolean OnDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto *view = static_cast<TView *>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE; // new windows go through "create"; responses as the engine decides
    auto *navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction *action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest *request = webkit_navigation_action_get_request(action);
    const std::uint64_t serial = NextSerial++;
    view->Pending[serial] = WEBKIT_POLICY_DECISION(g_object_ref(decision));
    Send("before-navigate", *view, {std::to_string(serial), Text(webkit_uri_request_get_uri(request))});
    return TRUE; // decided when the main window answers
}

// The end of a navigation as the main window hears of it.
struct TEnd
{
    int View;
    unsigned Load;
    std::string Uri;
    bool Failed;
};

void SendComplete(const TEnd &end)
{
    const auto found = Views.find(end.View);
    if (found == Views.end())
        return;
    TView &view = *found->second;
    SendCommandStates(view);
    if (end.Load == view.Loads)
        Send("busy", view, {"0"});
    Send("complete", view, {end.Uri, end.Failed ? "failed" : "ok"});
}

void OnTitleAnswered(GObject *web, GAsyncResult *result, gpointer data)
{
    auto *end = static_cast<TEnd *>(data);
    if (JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(web), result, nullptr)) {
        const auto found = Views.find(end->View);
        if (found != Views.end() && jsc_value_is_string(value)) {
            gchar *title = jsc_value_to_string(value);
            if (title && *title && found->second->Title != title) {
                found->second->Title = title;
                Send("title", *found->second, {title});
            }
            g_free(title);
        }
        g_object_unref(value);
    }
    SendComplete(*end);
    delete end;
}

// The engine tells a page's title when it gets round to it, often after the
// load has finished; the page is asked for it, so that its title is told
// before its end.
void AskTitleThenComplete(TView &view)
{
    auto *end = new TEnd{view.Id, view.Loads, Uri(view), view.Failed};
    webkit_web_view_evaluate_javascript(view.Web, "document.title", -1, nullptr, nullptr, nullptr, OnTitleAnswered,
                                        end);
}

void OnLoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer data)
{
    auto *view = static_cast<TView *>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED:
        ++view->Loads;
        view->Failed = false;
        Send("busy", *view, {"1"});
        break;
    case WEBKIT_LOAD_COMMITTED:
        SendCommandStates(*view);
        break;
    case WEBKIT_LOAD_FINISHED:
        AskTitleThenComplete(*view);
        break;
    default:
        break;
    }
}

gboolean OnLoadFailed(WebKitWebView *, WebKitLoadEvent, gchar *, GError *, gpointer data)
{
    static_cast<TView *>(data)->Failed = true;
    return FALSE; // the engine shows its error page
}

void OnProgress(GObject *, GParamSpec *, gpointer data)
{
    auto *view = static_cast<TView *>(data);
    const double progress = webkit_web_view_get_estimated_load_progress(view->Web);
    Send("progress", *view, {std::to_string(static_cast<int>(progress * 1000.0 + 0.5))});
}

void OnTitle(GObject *, GParamSpec *, gpointer data)
{
    SendTitle(*static_cast<TView *>(data));
}

void OnMouseTarget(WebKitWebView *, WebKitHitTestResult *hit, guint, gpointer data)
{
    auto *view = static_cast<TView *>(data);
    Send("status", *view, {webkit_hit_test_result_context_is_link(hit) ? Text(webkit_hit_test_result_get_link_uri(hit))
                                                                       : std::string()});
}

void OnHistoryChanged(WebKitBackForwardList *, WebKitBackForwardListItem *, gpointer, gpointer data)
{
    SendCommandStates(*static_cast<TView *>(data));
}

gboolean OnButtonPress(GtkWidget *, GdkEventButton *, gpointer data)
{
    Send("clicked", *static_cast<TView *>(data));
    return FALSE;
}

void OnClose(WebKitWebView *, gpointer data)
{
    Send("closed", *static_cast<TView *>(data));
}

// Only the main window's word gives the view the focus: the focus changes
// the window system reports (the pointer passing over) are dropped.
gboolean OnFocusChange(GtkWidget *, GdkEventFocus *event, gpointer)
{
    return event->send_event ? FALSE : TRUE;
}

TView *MakeView(int id, WebKitWebView *related);

// The window system gives a key to the window under the pointer when that
// lies inside the focused window: the view's windows take none, so that keys
// reach the main window, which keeps its shortcuts and passes the rest on.
void LeaveKeysToTheMainWindow(GdkWindow *window)
{
    const auto keys = static_cast<GdkEventMask>(GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    const GdkEventMask mask = gdk_window_get_events(window);
    if (mask & keys)
        gdk_window_set_events(window, static_cast<GdkEventMask>(mask & ~keys));
    GList *children = gdk_window_peek_children(window);
    for (GList *child = children; child; child = child->next)
        LeaveKeysToTheMainWindow(GDK_WINDOW(child->data));
}

void OnRealized(GtkWidget *widget, gpointer)
{
    if (GtkWidget *top = gtk_widget_get_toplevel(widget); top && gtk_widget_get_window(top))
        LeaveKeysToTheMainWindow(gtk_widget_get_window(top));
}

GtkWidget *OnCreate(WebKitWebView *, WebKitNavigationAction *, gpointer data)
{
    auto *opener = static_cast<TView *>(data);
    TView *view = MakeView(NextOwnView--, opener->Web);
    Send("new-window", *opener,
         {std::to_string(view->Id), std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(view->Window)))});
    return GTK_WIDGET(view->Web);
}

// ---------------------------------------------------------------- views

TView *MakeView(int id, WebKitWebView *related)
{
    auto *view = new TView;
    view->Id = id;
    // A window the window manager leaves alone: the main window takes it in.
    view->Window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(view->Window), -32000, -32000);
    gtk_window_set_default_size(GTK_WINDOW(view->Window), 400, 300);
    view->Web = related ? WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(related))
                        : WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(Context));
    WebKitSettings *settings = webkit_web_view_get_settings(view->Web);
    // Local pages (previews of documents) load their style sheets, pictures
    // and scripts from beside them.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    gtk_container_add(GTK_CONTAINER(view->Window), GTK_WIDGET(view->Web));

    g_signal_connect(view->Web, "decide-policy", G_CALLBACK(OnDecidePolicy), view);
    g_signal_connect(view->Web, "load-changed", G_CALLBACK(OnLoadChanged), view);
    g_signal_connect(view->Web, "load-failed", G_CALLBACK(OnLoadFailed), view);
    g_signal_connect(view->Web, "notify::estimated-load-progress", G_CALLBACK(OnProgress), view);
    g_signal_connect(view->Web, "notify::title", G_CALLBACK(OnTitle), view);
    g_signal_connect(view->Web, "mouse-target-changed", G_CALLBACK(OnMouseTarget), view);
    g_signal_connect(view->Web, "create", G_CALLBACK(OnCreate), view);
    g_signal_connect(view->Web, "close", G_CALLBACK(OnClose), view);
    g_signal_connect(view->Web, "button-press-event", G_CALLBACK(OnButtonPress), view);
    g_signal_connect(webkit_web_view_get_back_forward_list(view->Web), "changed", G_CALLBACK(OnHistoryChanged), view);
    g_signal_connect(view->Window, "focus-in-event", G_CALLBACK(OnFocusChange), nullptr);
    g_signal_connect(view->Window, "focus-out-event", G_CALLBACK(OnFocusChange), nullptr);

    g_signal_connect_after(view->Web, "realize", G_CALLBACK(OnRealized), nullptr);
    g_signal_connect_after(view->Web, "map", G_CALLBACK(OnRealized), nullptr);
    gtk_widget_show_all(view->Window);
    gtk_widget_grab_focus(GTK_WIDGET(view->Web));
    LeaveKeysToTheMainWindow(gtk_widget_get_window(view->Window));
    Views[id] = view;
    return view;
}

void CloseView(TView *view)
{
    for (auto &[serial, decision] : view->Pending) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    Views.erase(view->Id);
    gtk_widget_destroy(view->Window);
    delete view;
}

// A focus change of the view's window, as the window system would report it.
void SetFocus(TView &view, bool in)
{
    if (view.Focused == in)
        return;
    view.Focused = in;
    GdkEvent *event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view.Window)));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = in ? TRUE : FALSE;
    gtk_widget_send_focus_change(view.Window, event);
    gdk_event_free(event);
}

// A key the main window passed on, given to the view's window as the window
// system would.
void SendKey(TView &view, bool press, unsigned keysym, unsigned keycode, unsigned state)
{
    GdkEvent *event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view.Window)));
    event->key.send_event = FALSE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = state;
    event->key.keyval = keysym;
    event->key.hardware_keycode = static_cast<guint16>(keycode);
    event->key.group = static_cast<guint8>((state >> 13) & 0x3);
    const gunichar character = gdk_keyval_to_unicode(keysym);
    if (character && !(state & GDK_CONTROL_MASK)) {
        gchar buffer[8] = {};
        const gint length = g_unichar_to_utf8(character, buffer);
        event->key.string = g_strndup(buffer, static_cast<gsize>(length));
        event->key.length = length;
    } else {
        event->key.string = g_strdup("");
        event->key.length = 0;
    }
    GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (GdkDevice *keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr)
        gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// ---------------------------------------------------------------- the main window's messages

unsigned Number(const std::string &text)
{
    return static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
}

void Handle(const std::vector<std::string> &fields)
{
    if (fields.size() < 2)
        return;
    const std::string &name = fields[0];
    const int id = std::atoi(fields[1].c_str());
    if (name == "new") {
        if (Views.count(id))
            return;
        TView *view = MakeView(id, nullptr);
        Send("window", *view, {std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(view->Window)))});
        return;
    }
    const auto found = Views.find(id);
    if (found == Views.end())
        return;
    TView &view = *found->second;
    if (name == "navigate" && fields.size() > 2)
        webkit_web_view_load_uri(view.Web, fields[2].c_str());
    else if (name == "back")
        webkit_web_view_go_back(view.Web);
    else if (name == "forward")
        webkit_web_view_go_forward(view.Web);
    else if (name == "refresh")
        webkit_web_view_reload(view.Web);
    else if (name == "stop")
        webkit_web_view_stop_loading(view.Web);
    else if (name == "decide" && fields.size() > 3) {
        const auto pending = view.Pending.find(std::strtoull(fields[2].c_str(), nullptr, 10));
        if (pending == view.Pending.end())
            return;
        WebKitPolicyDecision *decision = pending->second;
        view.Pending.erase(pending);
        if (fields[3] == "use")
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    } else if (name == "size" && fields.size() > 3) {
        // Where the window sits is the main window's to say; its size is
        // told to GTK too, which would otherwise set it back.
        gtk_window_resize(GTK_WINDOW(view.Window), std::max(1, std::atoi(fields[2].c_str())),
                          std::max(1, std::atoi(fields[3].c_str())));
    } else if (name == "focus" && fields.size() > 2)
        SetFocus(view, fields[2] == "1");
    else if (name == "key" && fields.size() > 5)
        SendKey(view, fields[2] == "press", Number(fields[3]), Number(fields[4]), Number(fields[5]));
    else if (name == "script" && fields.size() > 2)
        webkit_web_view_evaluate_javascript(view.Web, fields[2].c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    else if (name == "close")
        CloseView(&view);
}

std::string Input;

gboolean OnInput(GIOChannel *, GIOCondition, gpointer)
{
    char chunk[16384];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return TRUE;
    if (got <= 0) {
        gtk_main_quit(); // the main window is gone
        return FALSE;
    }
    Input.append(chunk, static_cast<std::size_t>(got));
    std::size_t end;
    while ((end = Input.find('\n')) != std::string::npos) {
        const std::string line = Input.substr(0, end);
        Input.erase(0, end + 1);
        Handle(SplitLine(line));
    }
    return TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    // Pages are drawn without the GPU: the views live in windows another
    // program embeds, where the engine's GPU drawing shows nothing (and a
    // virtual display has no GPU to give).
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("scrivo-webkit: no display to show pages on\n", stderr);
        return 2;
    }
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
        std::fputs("scrivo-webkit: the display is not an X11 display\n", stderr);
        return 2;
    }
    // Nothing of a preview is kept on disk: neither cookies nor a cache,
    // which two helpers at once would otherwise share.
    WebKitWebsiteDataManager *data = webkit_website_data_manager_new_ephemeral();
    Context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // No engine processes kept for reuse: a view made after others were
    // closed starts on a fresh one.
    webkit_web_context_set_cache_model(Context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    GIOChannel *input = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    Send({"ready", "0"});
    gtk_main();
    return 0;
}
