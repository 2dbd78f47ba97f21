// The small, valid data set the fuzz targets work against: a few pages of
// verse with annotations, variant groups, surrogate pairs and kana, written
// once per process into a temporary folder.
#pragma once

#include <string>
#include <vector>

#include "testlib/temp_dir.h"

namespace fuzzing {

// Writes the data set into `dir`: the text store (each page's text in the
// cell its page number selects, annotations wrapped as the format says),
// the three index file sets indexed from those texts, yitizi.txt and a
// dwtk.dir of one category, one book and two volumes.
void WriteSampleDataSet(const testlib::TempDir& dir);

// Its number of pages.
std::size_t SamplePageCount();

// The bytes of one file of the data set in `dir`.
std::vector<std::uint8_t> ReadDataSetFile(const testlib::TempDir& dir, const std::string& name);

}  // namespace fuzzing
