// The main window's list control, drawn by Qt but ruled by the AppointmentList: the list
// owns the lines, the selection and the scroll width, and this view only follows it
// (as the list's Observer), so the list rules stay testable without a widget.
// `following_` marks the selection changes the view makes itself while it follows the
// list, so that they are not taken for the user's and sent back.
// The horizontal range is the list's scroll width, which the list's rules set (it can be
// wider than every line now shown), not the widest line Qt would measure.
// Return, Insert and Delete go to the window, which edits; the view never edits itself.
#include "list_box.h"

#include "qt_text.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

namespace alrm {
namespace {

// Letters whose ink goes highest and lowest: accents on capitals, descenders.
constexpr char16_t kTallAndDeepLetters[] = u"ÄÖÜÅÉÇgjpqy_";

// A line as high as the font is leaves accents and descenders on its very
// edges, where the list's top edge cuts the first line's umlauts: each line
// gets room above and below for whatever of its letters reach past the font's
// ascent and descent, and a pixel more.
class LineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics& metrics = option.fontMetrics;
        const QRect ink = metrics.tightBoundingRect(QString::fromUtf16(kTallAndDeepLetters));
        const int above = std::max(0, -ink.top() - metrics.ascent());
        const int below = std::max(0, ink.bottom() + 1 - metrics.descent());
        return {size.width(), size.height() + 2 * (std::max(above, below) + 1)};
    }
};

}  // namespace

AppointmentModel::AppointmentModel(const AppointmentList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {}

int AppointmentModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.LineCount(); }

QVariant AppointmentModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return desktop::ToQString(list_.LineText(index.row()));
}

ListBox::ListBox(AppointmentList& list, std::function<void(Key)> onKey, QWidget* parent)
    : QListView(parent), list_(list), onKey_(std::move(onKey)), model_(new AppointmentModel(list, this)) {
    setModel(model_);
    setItemDelegate(new LineDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    // The selection, not the current row: the view moves the current row by itself
    // (on focus, when rows go), but only the user selects.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (following_) return;
        const QModelIndexList rows = selectionModel()->selectedRows();
        list_.Select(rows.isEmpty() ? -1 : rows.front().row());
    });
    list_.SetObserver(this);
}

ListBox::~ListBox() { list_.SetObserver(nullptr); }

void ListBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onKey_(Key::Return);
        break;
    case Qt::Key_Insert:
        onKey_(Key::Insert);
        break;
    case Qt::Key_Delete:
        onKey_(Key::Delete);
        break;
    default:
        QListView::keyPressEvent(event);
    }
}

// The horizontal range comes from the list's scroll width, not from the lines.
void ListBox::updateGeometries() {
    QListView::updateGeometries();
    ShowScrollBarsAsNeeded();
    horizontalScrollBar()->setRange(0, std::max(0, list_.ScrollWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// Both bars are decided from the list's own size, its scroll width and the height
// of its rows, never from the viewport. Showing or hiding a bar changes only the
// viewport, so the layout pass that follows reaches the same decision and stops.
void ListBox::ShowScrollBarsAsNeeded() {
    const QSize area = contentsRect().size();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool horizontal = false;
    bool vertical = false;
    // Each bar narrows the room of the other; the second round reaches the fixed point.
    for (int round = 0; round < 2; ++round) {
        horizontal = list_.ScrollWidth() > area.width() - (vertical ? barWidth : 0);
        vertical = contentsSize().height() > area.height() - (horizontal ? barHeight : 0);
    }
    const auto policy = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    if (horizontalScrollBarPolicy() != policy(horizontal)) setHorizontalScrollBarPolicy(policy(horizontal));
    if (verticalScrollBarPolicy() != policy(vertical)) setVerticalScrollBarPolicy(policy(vertical));
}

void ListBox::BeginInsert(int index) {
    following_ = true;
    model_->BeginInsert(index);
}

void ListBox::EndInsert() {
    model_->EndInsert();
    ShowSelection(list_.Selection());
}

void ListBox::BeginRemove(int index) {
    following_ = true;
    model_->BeginRemove(index);
}

void ListBox::EndRemove() {
    model_->EndRemove();
    ShowSelection(list_.Selection());
}

void ListBox::SelectionChanged(int index) { ShowSelection(index); }

void ListBox::ScrollWidthChanged(int) { updateGeometries(); }

void ListBox::ShowSelection(int index) {
    following_ = true;
    if (index < 0)
        selectionModel()->clear();
    else
        selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
    following_ = false;
}

}  // namespace alrm
