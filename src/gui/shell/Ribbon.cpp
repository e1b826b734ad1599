/*
 * Builds the ribbon's tabs, panels and buttons from RibbonLayout and Commands. Each layout panel
 * goes on its category's tab, which is created, inside a horizontal scroll area, the first time
 * that category appears. The panel gathers every command whose category and panel text match it.
 * Each button sends its command id to the sink. buttons_ maps an id to all its buttons, and
 * categoryOf_ records the tab of an id's first button. UpdateStates later sets enabled and checked
 * states and rewrites tooltips from the router.
 */
#include "shell/Ribbon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include "commands/CommandRegistry.h"
#include "shell/PaletteIcons.h"

namespace velkor::gui {

namespace {
// The tint for the glyph icons of commands outside the palette range; every category other than
// the two named shares the third colour.
QColor PanelColour(const QString& category) {
    if (category == QStringLiteral("主页")) return QColor(46, 110, 170);
    if (category == QStringLiteral("多选设备")) return QColor(60, 140, 90);
    return QColor(150, 80, 40);
}
}  // namespace

Ribbon::Ribbon(Sink sink, QWidget* parent) : QTabWidget(parent), sink_(std::move(sink)) {
    setDocumentMode(true);
    // Keyed by category text, so these maps iterate alphabetically, not in tab order. They are
    // used only for lookup and for measuring heights.
    std::map<QString, QWidget*> pages;
    std::map<QString, QHBoxLayout*> rows;
    std::map<QString, QScrollArea*> tabs;
    for (const RibbonPanel& rp : RibbonLayout()) {
        const QString category = QString::fromUtf8(rp.category);
        if (!pages.count(category)) {
            // A page wider than a small screen scrolls sideways rather than
            // holding the window wider than the screen.
            auto* tab = new QScrollArea(this);
            tab->setFrameShape(QFrame::NoFrame);
            tab->setWidgetResizable(true);
            tab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            tab->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            auto* page = new QWidget(tab);
            auto* row = new QHBoxLayout(page);
            row->setContentsMargins(4, 2, 4, 2);
            row->setSpacing(6);
            // The stretch stays last, and panels are inserted before it, so they pack to the left
            // in layout order.
            row->addStretch(1);
            tab->setWidget(page);
            pages[category] = page;
            rows[category] = row;
            tabs[category] = tab;
            addTab(tab, category);
        }
        auto* panel = new QFrame(pages[category]);
        panel->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(3, 3, 3, 1);
        column->setSpacing(1);
        std::vector<const CommandInfo*> entries;
        for (const CommandInfo& c : Commands()) {
            if (std::string_view(c.category) == rp.category &&
                std::string_view(c.panel) == rp.panel) {
                entries.push_back(&c);
            }
        }
        // Large buttons, icon over text; a crowded panel gets small ones in
        // three rows, as ribbons do.
        const bool small = entries.size() > 6;
        // With more than 6 entries, buttons fill columns of three: index i goes to row i%3, column
        // i/3, so 8 buttons fill columns 0 and 1 and two rows of column 2. Otherwise every button
        // sits in row 0.
        auto* grid = new QGridLayout;
        grid->setSpacing(1);
        int index = 0;
        for (const CommandInfo* entry : entries) {
            const CommandInfo& c = *entry;
            auto* b = new QToolButton(panel);
            const QString text = QString::fromUtf8(c.text);
            b->setText(text);
            b->setToolTip(text);
            b->setToolButtonStyle(small ? Qt::ToolButtonTextBesideIcon
                                        : Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            b->setCheckable(c.checkable);
            b->setIconSize(small ? QSize(16, 16) : QSize(32, 32));
            if (small) {
                b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                grid->addWidget(b, index % 3, index / 3);
            } else {
                b->setMinimumWidth(48);
                grid->addWidget(b, 0, index);
            }
            ++index;
            // Commands in the device range take the palette icon at their offset from
            // kFirstDevice; all other commands get a glyph drawn from their text.
            const bool palette = c.id >= cmd::kFirstDevice && c.id <= cmd::kLastDevice;
            b->setIcon(palette ? PaletteIcon(c.id - cmd::kFirstDevice)
                               : GlyphIcon(text, PanelColour(category)));
            const int id = c.id;
            connect(b, &QToolButton::clicked, this, [this, id] { sink_(id); });
            buttons_.emplace(id, b);
            // Only the tab of an id's first button is recorded; the same id on later tabs does not
            // change it.
            if (!categoryOf_.count(id)) categoryOf_[id] = indexOf(tabs[category]);
        }
        column->addLayout(grid);
        auto* caption = new QLabel(QString::fromUtf8(rp.panel), panel);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("color: #555;"));
        column->addWidget(caption);
        // count() - 1 is the stretch's position, so each new panel lands just before it.
        rows[category]->insertWidget(rows[category]->count() - 1, panel);
    }
    // Tall enough for the panels and, below them, a scroll bar when a page
    // is wider than the window.
    int tallest = 0;
    // Every tab gets the height of the tallest page plus a scroll bar, so switching tabs never
    // changes the ribbon's height.
    for (const auto& [category, page] : pages)
        tallest = std::max(tallest, page->sizeHint().height());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (const auto& [category, tab] : tabs) tab->setFixedHeight(tallest + bar);
    // The whole widget adds the tab bar's height and a 2-pixel margin.
    setFixedHeight(tabBar()->sizeHint().height() + tallest + bar + 2);
}

void Ribbon::UpdateStates(const CommandRouter& router, bool stationOpen) {
    for (auto& [id, button] : buttons_) {
        const CommandState s = router.State(id);
        button->setEnabled(s.enabled);
        // Only checkable buttons take the router's checked state.
        if (button->isCheckable()) button->setChecked(s.checked);
        // A disabled button says why.
        QString tip = button->text();
        if (!s.enabled) {
            // The bindings say why; the view's and the document's commands
            // are bound only while a station is open.
            const char* why = s.why                                   ? s.why
                              : (!router.Handles(id) && !stationOpen) ? "没有打开的车站"
                                                                      : "本功能尚未提供";
            // The reason comes from the router's own text first. If there is none, an id the
            // router does not handle while no station is open gives 没有打开的车站, and any other case
            // gives 本功能尚未提供.
            tip += QStringLiteral("（%1）").arg(QString::fromUtf8(why));
        }
        // The tooltip is written only when it differs, since this runs on every state update.
        if (button->toolTip() != tip) button->setToolTip(tip);
    }
}

std::vector<QToolButton*> Ribbon::Buttons(int id) const {
    std::vector<QToolButton*> out;
    // An id with no buttons gives an empty vector.
    auto range = buttons_.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

std::vector<int> Ribbon::CommandIds() const {
    std::vector<int> ids;
    // An id with several buttons appears once per button.
    for (const auto& [id, button] : buttons_) ids.push_back(id);
    return ids;
}

int Ribbon::CategoryOf(int id) const {
    auto it = categoryOf_.find(id);
    // -1 marks an id that has no button.
    return it == categoryOf_.end() ? -1 : it->second;
}

}  // namespace velkor::gui
