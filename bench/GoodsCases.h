#pragma once

class BenchEngine;

// Registers the goods picker cases on an engine whose account set GoodsAccountSet generates, with
// `suffix` after each case name ("" for 100,000 goods, "_1m" for a million): goods_page (a page from
// the middle of the list, with its count), goods_pinyin_search (three initials), and for comparison
// goods_pinyin_search_short (two initials, below the trigram index) and goods_name_search (three
// Chinese characters). Each runs through the picker controller as the dialog does.
namespace GoodsCases {

void registerOn(BenchEngine &engine, const char *suffix);
// `name` ("goods_form_open_100k"): the goods form opening as a new installation's (no PageSize in
// Default.ini), through its controller, with the peak memory of the first opening ("<name>_rss_mib").
void registerFormOpen(BenchEngine &engine, const char *name);

} // namespace GoodsCases
