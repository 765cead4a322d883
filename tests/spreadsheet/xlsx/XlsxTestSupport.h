// Helpers of the .xlsx tests: a temporary folder, the entries of a package
// read back with libzip, well-formedness by libxml2, and the independent
// readers (openpyxl, LibreOffice) run as child processes.
#pragma once

#include "Spreadsheet.h"

#include <zip.h>

#include <libxml/parser.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xlsxtest {

namespace fs = std::filesystem;

class TTempDir {
public:
    TTempDir() {
        std::random_device rd;
        Path = fs::temp_directory_path() / ("xlsx-test-" + std::to_string(getpid()) + "-" +
                                            std::to_string(rd()));
        fs::create_directories(Path);
    }
    ~TTempDir() {
        std::error_code ec;
        fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    // Names in the folder (hidden ones included), sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path Path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// The literals the parts of a package are written with.
inline const std::string XmlDecl = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
inline const std::string Crlf = "\r\n";
inline const std::string NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string NsOfficeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const std::string NsPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";

struct TEntry {
    std::string Name;
    std::uint16_t Method = 0;
    std::string Data;
};

// Every entry of a zip file in archive order, with its compression method and data.
inline std::vector<TEntry> ReadZip(const std::string& path) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!za) throw std::runtime_error("not a zip archive: " + path);
    std::vector<TEntry> entries;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        TEntry e;
        e.Name = st.name;
        e.Method = st.comp_method;
        e.Data.resize(st.size);
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (st.size > 0) zip_fread(f, e.Data.data(), st.size);
        zip_fclose(f);
        entries.push_back(std::move(e));
    }
    zip_close(za);
    return entries;
}

inline const TEntry* FindEntry(const std::vector<TEntry>& entries, const std::string& name) {
    for (const auto& e : entries)
        if (e.Name == name) return &e;
    return nullptr;
}

// libxml2 with network access and entity loading off.
inline bool WellFormed(const std::string& xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

struct TRun {
    int Status = -1;
    std::string Output;
    std::string Errors;  // what it wrote to standard error: a reader's reason for refusing a file
};

// Runs argv without a shell, capturing standard output and standard error.
inline TRun Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    int out[2], err[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    if (pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    TRun result;
    // Both pipes at once: a child that fills one while the other is read would wait for ever.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.Output, &result.Errors};
    char buf[65536];
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                texts[k]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Debian's interpreter, where python3-openpyxl installs; another python3 on
// the path may lack the module.
inline std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

inline std::string ReaderScript() {
    return std::string(NFE_SOURCE_DIR) + "/tests/spreadsheet/xlsx/read_xlsx.py";
}

// openpyxl's JSON view of the file; a missing tool or a refused file fails.
inline std::string OpenpyxlRead(const std::string& file, bool readOnly = false) {
    std::vector<std::string> argv{Python(), ReaderScript(), file};
    if (readOnly) argv.push_back("--read-only");
    const TRun r = Run(argv);
    if (r.Status != 0) throw std::runtime_error("openpyxl could not read " + file + ":\n" + r.Errors);
    return r.Output;
}

// LibreOffice's CSV of one sheet (1-based), with a profile of its own in dir.
inline std::string SofficeCsv(const TTempDir& dir, const std::string& file, int sheet) {
    const std::string out = dir.File("csv-" + std::to_string(sheet));
    fs::create_directories(out);
    const TRun r = Run({"soffice", "-env:UserInstallation=file://" + dir.File("lo-profile"),
                        "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false," +
                            std::to_string(sheet),
                        "--outdir", out, file});
    if (r.Status != 0) throw std::runtime_error("soffice failed on " + file + ":\n" + r.Errors);
    for (const auto& e : fs::directory_iterator(out)) return ReadFile(e.path().string());
    throw std::runtime_error("soffice wrote no CSV for " + file);
}


// Number and date-time cells set field by field: the tests need no number setter.
inline spreadsheet::model::TCell* SetNumber(spreadsheet::model::TsWorksheet& sheet, std::uint32_t row,
                                             std::uint32_t col, double value) {
    spreadsheet::model::TCell* cell = sheet.ObtainCell(row, col);
    cell->ContentType = spreadsheet::model::cctNumber;
    cell->NumberValue = value;
    return cell;
}

inline spreadsheet::model::TCell* SetDate(spreadsheet::model::TsWorksheet& sheet, std::uint32_t row,
                                           std::uint32_t col, double value, const std::string& format = "") {
    using namespace spreadsheet::model;
    TCell* cell = sheet.ObtainCell(row, col);
    cell->ContentType = cctDateTime;
    cell->DateTimeValue = value;
    if (!format.empty()) {
        TsWorkbook& book = *sheet.Workbook;
        TsCellFormat f = *book.GetPointerToCellFormat(cell->FormatIndex);
        f.UsedFormattingFields.Include(uffNumberFormat);
        f.NumberFormatIndex = book.RegisterNumberFormat(format);
        cell->FormatIndex = book.AddCellFormat(f);
    }
    return cell;
}

}  // namespace xlsxtest
