// A real embedded Firebird database for a test: a fresh copy of the table of
// db/ddl.sql in its own temporary folder, removed with the object. Never touches
// the repository's dados/.
//
//   TTempDatabase db;                 // creates <tmp>/nfe-test-XXXXXX/DADOS.FDB
//   platform::TDbConnection conexao;
//   db.Configure(conexao);            // Database = db.Path(), User = "SYSDBA"
//
// The first instance in a test program runs scripts/create-db (isql-fb) once into
// a template; every instance then copies that template, so creating one is cheap.
// Helpers: Exec runs a statement on a short-lived connection of its own (fixture
// rows), MissingPath names a database file that does not exist.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "DbConnection.h"
#include "DbQuery.h"

namespace nfe::test {

class TTempDatabase {
public:
    TTempDatabase() : FFolder(MakeFolder()) {
        std::filesystem::copy_file(TemplatePath(), Path());
    }
    ~TTempDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    TTempDatabase(const TTempDatabase&) = delete;
    TTempDatabase& operator=(const TTempDatabase&) = delete;

    const std::filesystem::path& Folder() const { return FFolder; }
    std::string Path() const { return (FFolder / "DADOS.FDB").string(); }
    // A database file in the same folder that does not exist.
    std::string MissingPath() const { return (FFolder / "AUSENTE.FDB").string(); }

    // Points a connection at this database with the embedded engine's user.
    void Configure(platform::TDbConnection& connection) const {
        connection.SetDatabase(Path());
        connection.SetUser("SYSDBA");
    }

    // Runs one statement (auto-committed) on a connection of its own.
    void Exec(const std::string& sql) const {
        platform::TDbConnection connection;
        Configure(connection);
        platform::TDbQuery query(&connection);
        query.SQL().SetText(sql);
        query.ExecSQL();
    }

private:
    static std::filesystem::path MakeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nfe-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        return pattern;
    }

    // The process's template database, created once from db/ddl.sql.
    static const std::string& TemplatePath() {
        struct TTemplate {
            std::filesystem::path Folder = MakeFolder();
            std::string File = (Folder / "TEMPLATE.FDB").string();
            TTemplate() {
                const std::string command = std::string("\"") + NFE_SOURCE_DIR + "/scripts/create-db\" \"" + File +
                                            "\" >/dev/null";
                if (std::system(command.c_str()) != 0 || !std::filesystem::exists(File))
                    throw std::runtime_error("scripts/create-db failed for " + File);
            }
            ~TTemplate() {
                std::error_code ignored;
                std::filesystem::remove_all(Folder, ignored);
            }
        };
        static TTemplate instance;
        return instance.File;
    }

    std::filesystem::path FFolder;
};

}  // namespace nfe::test
