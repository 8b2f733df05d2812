/*
 * Defines the two skill name tables, which are indexed directly by id, so an entry's position is
 * its only link to a skill. A new skill needs an entry at the same position in both, because a
 * std::array with too few initializers still compiles and ends in empty views.
 */
#include "engine/skills.h"

namespace engine {

const SkillNames skill_display_names = {
    "火球", "冰冻", "雷击", "地裂", "吸血", "投毒", "连击", "会心", "瘟疫", "命轮",
    "狂暴", "魅惑", "加速", "减速", "诅咒", "治愈", "苏生", "净化", "铁壁", "蓄力",
    "聚气", "潜行", "血祭", "分身", "幻术", "防御", "守护", "反弹", "护符", "护盾",
    "反击", "吞噬", "召灵", "垂死", "隐匿",
};

const SkillNames skill_internal_names = {
    "SklFire",     "SklIce",        "SklThunder",     "SklQuake",   "SklAbsorb",
    "SklPoison",   "SklRapid",      "SklCritical",    "sklHalf",    "SklExchange",
    "SklBerserk",  "SklCharm",      "SklHaste",       "SklSlow",    "SklCurse",
    "SklHeal",     "SklRevive",     "SklDisperse",    "SklIron",    "SklCharge",
    "SklAccumulate", "SklAssassinate", "SklSummon",   "SklClone",   "SklShadow",
    "SklDefend",   "SklProtect",    "SklReflect",     "SklReraise", "SklShield",
    "SklCounter",  "SklMerge",      "SklZombie",      "SklUpgrade", "SklHide",
};

}  // namespace engine
