#pragma once
// The process-wide objects of the plug-in. Each is created on first use by its accessor and
// destroyed when the module leaves the process, in reverse order of creation; their destructors
// free their own contents only and never call the host.

namespace KORAXAppLabel {

class CListener;
class LabelRegistry;

CListener& GetListener();
// Created empty, then cleared once (fixedLabelsShown true).
LabelRegistry& GetLabelRegistry();

}  // namespace KORAXAppLabel
