"""The book builder: book source folders to book descriptions, narration and a bundle."""
