#include "controls/x_controls.h"

#include "res/pictures.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void SetPictureBackground(wxWindow* control, int bitmapId) {
#ifdef __WXGTK__
    // GTK draws a control's background from its style: made clear, the
    // parent's painting shows. One provider serves every such control.
    (void)bitmapId;
    static GtkCssProvider* provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css,
                                        ".vellumine-on-picture, .vellumine-on-picture text,"
                                        ".vellumine-on-picture trough {"
                                        " background-color: transparent; background-image: none; }"
                                        "entry.vellumine-on-picture { box-shadow: none; }",
                                        -1, nullptr);
        return css;
    }();
    GtkWidget* widget = control->GetHandle();
    // The style context of the entry or scale itself, wherever wx put it.
    auto mark = [](GtkWidget* w) {
        GtkStyleContext* style = gtk_widget_get_style_context(w);
        gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        gtk_style_context_add_class(style, "vellumine-on-picture");
    };
    mark(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) mark(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    control->Refresh();
#else
    // Elsewhere the control takes the picture's mean colour.
    const looks::Bitmap24 picture = res::Picture24(bitmapId, 1, 0);
    if (picture.width == 0) return;
    const looks::Colour mean = looks::MeanColour(picture, 0, picture.width, 0, picture.height);
    control->SetBackgroundColour(wxColour(looks::RedOf(mean), looks::GreenOf(mean), looks::BlueOf(mean)));
    control->Refresh();
#endif
}

void CXSliderCtrl::SetBitmapBrush(int bitmapId) {
    m_nBitmapID = bitmapId;
    SetPictureBackground(this, bitmapId);
}

void CXEdit::SetBitmapBrush(int bitmapId) {
    m_nBitmapID = bitmapId;
    SetPictureBackground(this, bitmapId);
}
