#pragma once
// Combo box sources and quick-locates that several search windows share.

#include "frames/searchwindow.h"

namespace searchfields
{

inline constexpr SearchLocate Htfl{"htfl", "htfl_name", true};
inline constexpr SearchLocate Xmgl{"xmgl", "xm_name", true};
inline constexpr SearchLocate Wldw{"wldwzl", "dwmc", false};
inline constexpr SearchLocate Depart{"departset", "departname", false};
inline constexpr SearchLocate Zrr{"zrrset", "zrr", false};
inline constexpr SearchLocate Ywy{"ywyset", "ywy", false};

inline constexpr char HtflItems[] = "select htfl_name from htfl where pid>=0 order by id";
inline constexpr char MoneyItems[] = "select moneytype from moneytypeset order by id";
inline constexpr char HtztItems[] = "select htzt from htztset order by id";
inline constexpr char XmglItems[] = "select xm_name from xmgl where pid>=0 order by id";
inline constexpr char JsfsItems[] = "select jsfs from jsfsset order by id";
inline constexpr char DepartItems[] = "select departname from departset order by id";
inline constexpr char ZrrItems[] = "select zrr from zrrset order by id";
inline constexpr char YwyItems[] = "select ywy from ywyset order by id";
inline constexpr char WldwItems[] = "select dwmc from wldwzl order by id";

inline constexpr char HtflHint[] = "输入合同分类的首拼快速定位";
inline constexpr char XmglHint[] = "输入所属项目的首拼快速定位";
inline constexpr char WldwHint[] = "输入合同单位的首拼快速定位";
inline constexpr char DepartHint[] = "输入责任部门的首拼快速定位";
inline constexpr char ZrrHint[] = "输入责任人的姓名首拼快速定位";
inline constexpr char YwyHint[] = "输入业务员的姓名首拼快速定位";

} // namespace searchfields
