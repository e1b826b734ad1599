#pragma once

#include "common/Outcome.h"

namespace velkor {

class CVelkorDoc;
class Interaction;

inline constexpr const char* kAskAtsGeneration = "请确定是否需要重新生成本站ATS数据！";
inline constexpr const char* kMsgAtsFileExists = "ATS文件已存在，请先删除文件，才能重新生成！";
inline constexpr const char* kMsgAtsDone = "ATS数据生成完毕！";

// "ATS数据生成": the command and indication vocabularies and the logic-section
// list of the station, written into its ATS folder as text files, the
// workbook 码位表.xls and binary files. Refused (nothing written) when a
// list is too long or a text file of an earlier run is there; failed, naming
// every file that could not be written, when one could not.
Outcome GenerateAtsData(CVelkorDoc& doc);

// The command 32907 around it: asks first, then runs on the document if there is one.
Outcome RunAtsGenerationCommand(CVelkorDoc* doc, Interaction& ui);

}  // namespace velkor
