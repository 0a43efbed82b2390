#pragma once

// The workspace's sections, in sidebar order; the index is the selected-section index.
enum class WorkspaceSection { chats = 0, calls = 1, contacts = 2, settings = 3, helpSupport = 4 };

constexpr int workspaceSectionCount = 5;

// Chats for an index out of range.
constexpr WorkspaceSection workspaceSectionAt(int index) {
    return index >= 0 && index < workspaceSectionCount ? WorkspaceSection(index) : WorkspaceSection::chats;
}

constexpr bool isThreadSection(WorkspaceSection section) {
    return section == WorkspaceSection::chats || section == WorkspaceSection::contacts;
}
