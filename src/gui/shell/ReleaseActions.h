#pragma once
#include <QWidget>

namespace velkor::gui {

class CChildFrame;

// 文件 › 发布数据...: the station saved first, a folder chosen, a station
// with validation faults released only when asked (the faults recorded in
// the report), a progress dialog naming each step whose 取消 leaves
// nothing behind; what the release did is said at its end.
void ReleaseStation(CChildFrame& child, QWidget* parent);

// 文件 › 导出 PDF...: the station plan as an A3 PDF with its title block.
void ExportPlanPdf(CChildFrame& child);

}  // namespace velkor::gui
